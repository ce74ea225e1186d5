// The overlay screens, the toast, going home and the home menu's navigation.
import { S, resetRunFields } from './state.js';
import { PAGE, HUB_PATH, navigate } from './page.js';
import { closeAudio } from '../audio/context.js';
import { forgetSong } from '../audio/song-loader.js';
import { stopMusic } from '../audio/music.js';
import { stopScheduler } from '../audio/scheduler.js';
import { stopEndMusic } from '../audio/end-music.js';
import { clearTransTimers } from '../library/transition.js';
import { openSelect } from '../library/select.js';
import { openSettings, openAbout } from './settings-screen.js';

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

const CHAPTERS = {
    btnCh14: '/app/app_17kncpv7haq',
    btnCh59: '/app/app_17kncqhtjwc',
    btnAdofai: '/app/app_17knkhdw4f8',
};

export const ui = {};
let toastTimer = null;

export function bindUi() {
    for (const [key, id] of Object.entries({ ...SCREEN_IDS, ...PARTS })) {
        ui[key] = document.getElementById(id);
    }
}

export function show(el) {
    if (el) el.classList.remove('hidden');
}

export function hide(el) {
    if (el) el.classList.add('hidden');
}

export function hideAll() {
    for (const key of Object.keys(SCREEN_IDS)) hide(ui[key]);
}

export function releaseFocus() {
    const el = document.activeElement;
    if (el && el !== document.body && typeof el.blur === 'function') el.blur();
}

export function toast(msg, ms = 2400) {
    const el = document.getElementById('toast');
    if (!el) return;
    el.textContent = msg;
    el.classList.add('show');
    if (toastTimer !== null) clearTimeout(toastTimer);
    toastTimer = setTimeout(() => {
        toastTimer = null;
        el.classList.remove('show');
    }, ms);
}

export function goHome() {
    if (!PAGE.hub) {
        navigate(HUB_PATH);
        return;
    }
    stopScheduler();
    clearTransTimers();
    stopMusic();
    stopEndMusic();
    closeAudio();
    forgetSong();
    resetRunFields();
    S.mode = 'home';
    S.tut = false;
    hideAll();
    show(ui.home);
    hide(ui.pauseBtn);
}

function onClick(id, fn) {
    const el = document.getElementById(id);
    if (el) el.addEventListener('click', fn);
}

// Pack pages leave the home buttons and chapter cards without handlers. The select screen
// binds its own back button; the guide (btnTutorial) and the workshop (btnWorkshop) theirs.
export function installNavigation() {
    if (!PAGE.hub) return;
    onClick('btnStart', () => openSelect());
    onClick('btnSettings', () => openSettings());
    onClick('btnAbout', () => openAbout());
    for (const [id, path] of Object.entries(CHAPTERS)) onClick(id, () => navigate(path));
}
