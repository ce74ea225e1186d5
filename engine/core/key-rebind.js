// Rebinding a lane's key on the settings screen: capture, swap, save.
import { SETTINGS, saveSettings } from './settings.js';
import { rebuildKeymap } from './keys.js';

// The lane whose key is being captured, or -1.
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

// A key already bound to another lane moves to the captured lane's old key.
export function bindKey(lane, code) {
    const keys = SETTINGS.keys;
    const other = keys.indexOf(code);
    if (other >= 0 && other !== lane) keys[other] = keys[lane];
    keys[lane] = code;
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
    bindKey(rebindLane, code);
    rebindLane = -1;
    rebuildKeymap(SETTINGS.keys);
    onChange();
    saveSettings();
}
