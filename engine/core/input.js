// Keyboard and pointer input: lane presses and releases, and Esc for the screens.
import { S } from './state.js';
import { KEYMAP } from './keys.js';
import { hitLane, releaseLane } from './judge.js';
import { togglePause } from './pause.js';
import { canvas, fieldX, laneW } from '../presentation/layout.js';

// Pointer id → the lane it pressed; a pointer keeps its lane while it slides.
const pointerLane = new Map();
// Mode → what Esc does there; the workshop has its own handler.
const escape = { playing: togglePause, paused: togglePause };

function onEscape(e) {
    const move = Object.hasOwn(escape, S.mode) ? escape[S.mode] : null;
    if (!move) return;
    e.preventDefault();
    move();
}

export function onKeyDown(e) {
    if (e.code === 'Escape') {
        onEscape(e);
        return;
    }
    if (S.mode !== 'playing') return;
    const lane = KEYMAP[e.code];
    if (lane === undefined) return;
    e.preventDefault();
    if (e.repeat) return;
    S.press[lane] = true;
    hitLane(lane);
}

export function onKeyUp(e) {
    const lane = KEYMAP[e.code];
    if (lane === undefined) return;
    S.press[lane] = false;
    releaseLane(lane);
}

export const laneAt = (x) => Math.floor((x - fieldX) / laneW);

export function onPointerDown(e) {
    if (S.mode !== 'playing') return;
    const lane = laneAt(e.clientX);
    if (lane < 0 || lane > 3) return;
    try {
        canvas.setPointerCapture(e.pointerId);
    } catch {
        // Capture is a convenience: the window still sees the release.
    }
    pointerLane.set(e.pointerId, lane);
    S.press[lane] = true;
    hitLane(lane);
}

export function onPointerUp(e) {
    const lane = pointerLane.get(e.pointerId);
    if (lane === undefined) return;
    pointerLane.delete(e.pointerId);
    S.press[lane] = false;
    releaseLane(lane);
}

// Esc in the other modes: moves given by the flow, by mode.
export function setEscapeMoves(moves) {
    Object.assign(escape, moves);
}

export function installInput(moves) {
    setEscapeMoves(moves);
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('pointerup', onPointerUp);
    window.addEventListener('pointercancel', onPointerUp);
}
