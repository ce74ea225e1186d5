// The overlay screens, the one place the mode changes, the toast, and screens laid out ahead.
import { S } from './state.js';
import { byId, show, hide } from './dom.js';

const SCREEN_IDS = {
    home: 'homeScreen',
    select: 'selectScreen',
    trans: 'transScreen',
    guide: 'guideScreen',
    pause: 'pauseScreen',
    result: 'resultScreen',
    settings: 'settingsScreen',
    calib: 'calibScreen',
    about: 'aboutScreen',
    ws: 'wsScreen',
};
const PARTS = { pauseBtn: 'pauseBtn', selList: 'selList', sortBar: 'sortBar', selInfo: 'selInfo' };

// The screen each mode shows; a run being played shows none, only the pause button.
const MODE_SCREEN = {
    home: 'home',
    select: 'select',
    trans: 'trans',
    guide: 'guide',
    paused: 'pause',
    result: 'result',
    settings: 'settings',
    calibrate: 'calib',
    about: 'about',
    workshop: 'ws',
};

// The screens a player opens first, laid out once unseen while the page is idle after boot:
// a screen's first layout finds and shapes the fonts of its text (tens of ms where the Chinese
// faces come from the system's fallback), and that work is kept for every later opening.
const LAID_OUT_AHEAD = ['settings', 'select', 'guide', 'ws'];

export const ui = {};
let toastTimer = null;

export function bindUi() {
    for (const [key, id] of Object.entries({ ...SCREEN_IDS, ...PARTS })) ui[key] = byId(id);
}

function hideAll() {
    for (const key of Object.keys(SCREEN_IDS)) hide(ui[key]);
}

export function setMode(mode) {
    hideAll();
    S.mode = mode;
    show(ui[MODE_SCREEN[mode]]);
    if (mode === 'playing') show(ui.pauseBtn);
    else hide(ui.pauseBtn);
}

// Each screen in an idle moment of its own; shown and hidden again within one task, so no frame
// ever draws it. A screen already showing needs nothing.
export function layoutAhead() {
    const idle = globalThis.requestIdleCallback || ((fn) => setTimeout(fn, 0));
    const next = (i) => {
        if (i === LAID_OUT_AHEAD.length) return;
        const el = ui[LAID_OUT_AHEAD[i]];
        idle(() => {
            if (el && el.classList.contains('hidden')) {
                el.style.visibility = 'hidden';
                el.classList.remove('hidden');
                void el.offsetHeight;
                el.classList.add('hidden');
                el.style.visibility = '';
            }
            next(i + 1);
        });
    };
    next(0);
}

export function toast(msg, ms = 2400) {
    const el = byId('toast');
    if (!el) return;
    el.textContent = msg;
    el.classList.add('show');
    if (toastTimer !== null) clearTimeout(toastTimer);
    toastTimer = setTimeout(() => {
        toastTimer = null;
        el.classList.remove('show');
    }, ms);
}
