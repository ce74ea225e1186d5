// Keys in the menus: arrows step through a screen's controls, the song list and the loading
// screen have keys of their own. Esc stays with the input module; the workshop has its own keys.
import { S } from './state.js';

const CONTROLS = 'button:not([disabled]), a[href], input:not([disabled])';
const STEP = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };
const SIDEWAYS = new Set(['ArrowLeft', 'ArrowRight']);
// Screens whose controls the arrows step through; the select screen's song list is its own.
const MENU_MODES = new Set(['home', 'select', 'paused', 'result', 'settings', 'about', 'guide']);
const START_KEYS = new Set(['Enter', 'NumpadEnter', 'Space']);

/** @type {Record<string, (e: KeyboardEvent) => boolean>} */
const own = {};

const isInput = (t, type) => t instanceof HTMLInputElement && (type === undefined || t.type === type);
const isTextBox = (t) => isInput(t) && t.type !== 'range';
const isButtonLike = (t) => t instanceof HTMLButtonElement || t instanceof HTMLAnchorElement;

function shownControls() {
    const screen = document.querySelector('.overlay:not(.hidden)');
    if (!screen) return [];
    return [...screen.querySelectorAll(CONTROLS)].filter((c) => c.getClientRects().length > 0);
}

// Focus moves to the next or previous control of the shown screen, round at the ends.
function stepFocus(e) {
    const step = STEP[e.code];
    if (!step) return false;
    // A slider's own arrows move it sideways; a text box keeps its caret keys.
    if (SIDEWAYS.has(e.code) && (isInput(e.target, 'range') || isTextBox(e.target))) return false;
    const list = shownControls();
    if (!list.length) return false;
    const at = list.indexOf(/** @type {Element} */ (document.activeElement));
    const next = at < 0 ? (step > 0 ? 0 : list.length - 1) : (at + step + list.length) % list.length;
    /** @type {HTMLElement} */ (list[next]).focus();
    return true;
}

// The song list (pack pages): arrows move the cursor and the difficulty, Enter starts, Ctrl+F or
// a typed letter goes to the search box.
export function selectKeys(moves) {
    return (e) => {
        const inBox = isTextBox(e.target);
        if (e.code === 'ArrowUp' || e.code === 'ArrowDown') {
            moves.cursor(e.code === 'ArrowUp' ? -1 : 1);
            return true;
        }
        if (SIDEWAYS.has(e.code)) {
            if (inBox) return false;
            moves.diff(e.code === 'ArrowLeft' ? -1 : 1);
            return true;
        }
        if ((e.code === 'Enter' || e.code === 'NumpadEnter') && !isButtonLike(e.target)) {
            moves.start();
            return true;
        }
        if (e.code === 'KeyF' && (e.ctrlKey || e.metaKey)) {
            moves.search();
            return true;
        }
        // The letter itself then lands in the box, which has the focus by then.
        if (!inBox && e.key.length === 1 && e.key !== ' ' && !e.ctrlKey && !e.metaKey && !e.altKey) moves.search();
        return false;
    };
}

// The loading screen: Enter or Space starts the run as soon as its song is ready.
export function transKeys(startNow) {
    return (e) => {
        if (!START_KEYS.has(e.code)) return false;
        if (!e.repeat) startNow();
        return true;
    };
}

// A key another handler has already cancelled still counts: the game window's guard cancels
// Ctrl+F (the browser's find bar) before any handler of the page sees it.
export function onMenuKey(e) {
    if (e.isComposing || e.code === 'Escape') return;
    const mode = S.mode;
    const handled = Object.hasOwn(own, mode) ? own[mode](e) : MENU_MODES.has(mode) && stepFocus(e);
    if (handled) e.preventDefault();
}

// keys: mode → a handler that returns true for a key it acted on.
export function installMenuKeys(keys) {
    Object.assign(own, keys);
    window.addEventListener('keydown', onMenuKey);
}
