// Entering and leaving the workshop, and the installation of all its handlers.
import { S } from '../core/state.js';
import { PAGE } from '../core/page.js';
import { ui, hideAll, show, hide } from '../core/screens.js';
import { WS, wsClearAll, wsUnsaved } from './state.js';
import { wsSyncControls, wsShowStrip, installControls, onClick } from './controls.js';
import { wsChanged, wsDraw } from './draw.js';
import { wsEndDrag, installEditing } from './editing.js';
import { installScrollbar } from './scrollbar.js';
import { installFiles } from './files.js';
import { wsTrial } from './trial.js';

const DRAFT_KEY = 'veloxa.ws.draft.v1';

export function wsOpen() {
    try {
        localStorage.removeItem(DRAFT_KEY);
    } catch {
        // The draft entry is only ever removed; a storage failure changes nothing.
    }
    wsClearAll();
    hideAll();
    S.mode = 'workshop';
    S.wsTrial = false;
    show(ui.ws);
    wsSyncControls();
    wsChanged();
}

function wsLeave() {
    wsEndDrag();
    wsClearAll();
    wsShowStrip(null);
    hide(ui.ws);
    S.mode = 'home';
    show(ui.home);
}

// Notes changed since the last export are not dropped without a word: the strip asks first.
export function wsClose() {
    if (wsUnsaved()) wsShowStrip('wsLeave');
    else wsLeave();
}

export const wsLeaving = () => {
    const strip = document.getElementById('wsLeave');
    return !!strip && !strip.classList.contains('hidden');
};

export const wsCancelLeave = () => wsShowStrip(null);

export function installWorkshop() {
    window.VELOXAW = WS;
    if (PAGE.hub) onClick('btnWorkshop', wsOpen);
    onClick('wsBack', wsClose);
    onClick('wsTrial', wsTrial);
    onClick('wsLeaveYes', wsLeave);
    onClick('wsLeaveNo', wsCancelLeave);
    installControls();
    installEditing();
    installScrollbar();
    installFiles();
    window.addEventListener('resize', () => {
        if (S.mode === 'workshop') wsDraw();
    });
}
