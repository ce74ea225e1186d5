// The retry key: held for a moment in play, pause or results, it restarts the run at once.
import { S } from './state.js';
import { SETTINGS } from './settings.js';
import { registerHooks } from './debug.js';

// Long enough that a stray tap does nothing, short enough to feel immediate.
export const RETRY_HOLD_MS = 300;
const MODES = new Set(['playing', 'paused', 'result']);

let timer = null;
/** @type {() => void} */
let restart = () => {};

const isRetryKey = (e) => SETTINGS.retryKey !== '' && e.code === SETTINGS.retryKey;

function cancelHold() {
    clearTimeout(timer);
    timer = null;
}

export function onRetryDown(e) {
    if (!isRetryKey(e) || !MODES.has(S.mode)) return;
    e.preventDefault();
    if (e.repeat || timer) return;
    timer = setTimeout(() => {
        timer = null;
        if (MODES.has(S.mode)) restart();
    }, RETRY_HOLD_MS);
}

export function onRetryUp(e) {
    if (isRetryKey(e)) cancelHold();
}

// restart is the run's own restart, given by the flow.
export function installRetry(moves) {
    restart = moves.restart;
    window.addEventListener('keydown', onRetryDown);
    window.addEventListener('keyup', onRetryUp);
    // A key released while the window is away sends no key-up.
    window.addEventListener('blur', cancelHold);
    registerHooks({ retryHeld: () => timer !== null });
}
