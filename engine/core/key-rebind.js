// Rebinding a lane's key on the settings screen: capture, swap, save.
import { SETTINGS, saveSettings } from './settings.js';
import { rebuildKeymap } from './keys.js';

// The retry key takes part in capture and swaps as a fifth slot after the four lanes.
export const RETRY_SLOT = 4;

export const slotKey = (slot) => (slot === RETRY_SLOT ? SETTINGS.retryKey : SETTINGS.keys[slot]);

// The slot whose key is being captured, or -1.
export let rebindLane = -1;
let onChange = () => {};

// The screen's refresh, run after every capture change.
export function setRebindListener(fn) {
    onChange = fn;
}

export function toggleCapture(lane) {
    rebindLane = rebindLane === lane ? -1 : lane;
    onChange();
}

export function endCapture() {
    if (rebindLane < 0) return;
    rebindLane = -1;
    onChange();
}

// A key already bound to another slot moves to the captured slot's old key. Returns false,
// changing nothing, when that would leave a lane without a key (the retry key may be none).
export function bindKey(lane, code) {
    const keys = [...SETTINGS.keys, SETTINGS.retryKey];
    const other = keys.indexOf(code);
    if (other >= 0 && other !== lane) {
        if (!keys[lane]) return false;
        keys[other] = keys[lane];
    }
    keys[lane] = code;
    SETTINGS.keys = keys.slice(0, RETRY_SLOT);
    SETTINGS.retryKey = keys[RETRY_SLOT];
    return true;
}

const IGNORED = /^(Tab$|Shift|Control|Alt|Meta)/;

// Capturing-phase window handler: while a lane is captured it swallows every key press.
export function onCaptureKey(e) {
    if (rebindLane < 0) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const code = e.code;
    if (code === 'Escape') {
        endCapture();
        return;
    }
    // An empty code could not be stored: the loader refuses a key list holding one.
    if (!code || IGNORED.test(code)) return;
    if (!bindKey(rebindLane, code)) return;
    rebindLane = -1;
    rebuildKeymap(SETTINGS.keys);
    onChange();
    saveSettings();
}
