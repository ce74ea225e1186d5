// The overlay screens, the one place the mode changes, and the toast.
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
    about: 'about',
    workshop: 'ws',
};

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
