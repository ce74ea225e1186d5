// Entering and leaving the workshop, and the installation of all its handlers.
import { S } from '../core/state.js';
import { onClick } from '../core/dom.js';
import { setMode } from '../core/screens.js';
import { setRunKind } from '../core/run-kinds.js';
import { WS, wsClearAll, wsUnsaved } from './state.js';
import { wsSyncControls, wsShowStrip, wsCloseDialog, installControls } from './controls.js';
import { wsChanged, wsRedraw, wsSetTime } from './refresh.js';
import { wsEndDrag, installEditing } from './editing.js';
import { installScrollbar } from './scrollbar.js';
import { installFiles } from './files.js';

const DRAFT_KEY = 'veloxa.ws.draft.v1';

// The home screen as it is, given at install.
let home = () => {};

export function wsOpen() {
    try {
        localStorage.removeItem(DRAFT_KEY);
    } catch {
        // The draft entry is only ever removed; a storage failure changes nothing.
    }
    wsClearAll();
    setRunKind('song');
    setMode('workshop');
    wsSyncControls();
    wsChanged();
}

// Back from a trial run: the run never touched the editor record, only the screen comes back.
export function wsShow() {
    setMode('workshop');
    wsSyncControls();
    wsChanged();
}

function wsLeave() {
    wsEndDrag();
    wsClearAll();
    wsShowStrip(null);
    home();
}

// Notes changed since the last export are not dropped without a word: the strip asks first.
export function wsClose() {
    if (wsUnsaved()) wsShowStrip('wsLeave');
    else wsLeave();
}

export const wsCancelLeave = () => wsShowStrip(null);

const wsBack = () => {
    if (!wsCloseDialog()) wsClose();
};

// showHome shows the home screen as it is; trial starts a trial run of the chart.
export function installWorkshop({ showHome, trial, hub }) {
    home = showHome;
    window.VELOXAW = WS;
    if (hub) onClick('btnWorkshop', wsOpen);
    onClick('wsBack', wsClose);
    onClick('wsTrial', trial);
    onClick('wsLeaveYes', wsLeave);
    onClick('wsLeaveNo', wsCancelLeave);
    installControls();
    installEditing({ back: wsBack, trial });
    installScrollbar(wsSetTime);
    installFiles();
    // The stage changes size with the window and also without it (a late font, a wrapping hint).
    new ResizeObserver(() => {
        if (S.mode === 'workshop') wsRedraw();
    }).observe(document.querySelector('.ws-stage'));
}
