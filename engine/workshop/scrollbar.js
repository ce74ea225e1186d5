// The time scroll bar at the timeline's right edge: thumb drag and track jump.
import { S } from '../core/state.js';
import { byId as el } from '../core/dom.js';
import { clamp } from '../presentation/draw-helpers.js';
import { WS } from './state.js';
import { wsGeom } from './geometry.js';

const THUMB_MIN = 34;
const MOVABLE = 0.001;

// The press that is dragging the thumb, or null.
let drag = null;
// Moves the editor to a time; given at install.
/** @type {(t: number) => void} */
let setTime = () => {};

export const wsScrollWin = () => Math.max(0.25, wsGeom().h / WS.px);

export const wsScrollMax = () => Math.max(0, WS.dur - wsScrollWin());

function thumbHeight(th) {
    const rounded = Math.round(th * Math.min(1, wsScrollWin() / WS.dur));
    return Math.min(th, Math.max(THUMB_MIN, rounded));
}

export function wsScrollSync() {
    const track = el('wsScrollTrack');
    const thumb = el('wsScrollThumb');
    const th = track ? track.clientHeight : 0;
    if (!th || !thumb) return;
    const max = wsScrollMax();
    const height = thumbHeight(th);
    const range = th - height;
    const top = max > MOVABLE ? Math.round(range * (1 - clamp(WS.t / max, 0, 1))) : 0;
    thumb.style.height = height + 'px';
    thumb.style.top = top + 'px';
    thumb.classList.toggle('off', !(max > MOVABLE && range > 2));
}

// Top of the track's inner box, where the thumb's top 0 lies.
function trackTop(track) {
    return track.getBoundingClientRect().top + track.clientTop;
}

function onThumbDown(e) {
    e.preventDefault();
    if (S.mode !== 'workshop') return;
    const max = wsScrollMax();
    if (!(max > MOVABLE)) return;
    const track = el('wsScrollTrack');
    const thumb = e.currentTarget;
    drag = {
        id: e.pointerId,
        top: trackTop(track),
        travel: Math.max(1, track.clientHeight - thumb.offsetHeight),
        grab: e.clientY - thumb.getBoundingClientRect().top,
        max,
    };
    thumb.classList.add('on');
    try {
        thumb.setPointerCapture(e.pointerId);
    } catch {
        // Without capture the drag still follows moves over the thumb.
    }
}

function onThumbMove(e) {
    if (!drag || e.pointerId !== drag.id) return;
    const pos = clamp((e.clientY - drag.top - drag.grab) / drag.travel, 0, 1);
    setTime((1 - pos) * drag.max);
}

function onThumbUp(e) {
    if (!drag || e.pointerId !== drag.id) return;
    drag = null;
    e.currentTarget.classList.remove('on');
}

function onTrackDown(e) {
    e.preventDefault();
    // A press on the thumb is the thumb's own.
    if (S.mode !== 'workshop' || e.target !== e.currentTarget) return;
    const track = e.currentTarget;
    const thumbH = el('wsScrollThumb').offsetHeight;
    const pos = clamp((e.clientY - trackTop(track) - thumbH / 2) / Math.max(1, track.clientHeight - thumbH), 0, 1);
    setTime((1 - pos) * wsScrollMax());
}

export function installScrollbar(moveTo) {
    setTime = moveTo;
    const track = el('wsScrollTrack');
    const thumb = el('wsScrollThumb');
    if (!track || !thumb) return;
    track.addEventListener('pointerdown', onTrackDown);
    thumb.addEventListener('pointerdown', onThumbDown);
    thumb.addEventListener('pointermove', onThumbMove);
    thumb.addEventListener('pointerup', onThumbUp);
    thumb.addEventListener('pointercancel', onThumbUp);
}
