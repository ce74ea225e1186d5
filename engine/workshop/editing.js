// Editing on the timeline: placing, deleting and drawing holds by pointer, undo, clearing,
// the delete keys, the wheel and the workshop's keyboard.
import { S } from '../core/state.js';
import { byId, onClick } from '../core/dom.js';
import { clamp } from '../presentation/draw-helpers.js';
import { WS, PX_MIN, PX_MAX, HOLD_MIN, round3, wsSnapT, wsPick, wsInsert } from './state.js';
import { wsPushPlaced, wsPushDeleted, wsPushList, wsTakeUndo } from './undo.js';
import { wsGeom } from './geometry.js';
import { wsHint, wsShowStrip } from './controls.js';
import { wsChanged, wsSetTime } from './refresh.js';

const WHEEL_SCROLL = 420;
const ZOOM_OUT = 0.92;
const ZOOM_IN = 1.08;

let dragPointer = null;
// The screen's moves for Esc and Space, given at install.
const moves = { back: () => {}, trial: () => {} };

export function wsUndo() {
    if (!wsTakeUndo()) {
        wsHint('没有可撤销的操作');
        return;
    }
    WS.sel = -1;
    wsChanged();
}

export function wsEndDrag() {
    WS.drag = null;
    dragPointer = null;
}

// Home / "⏮" and End / "⏭".
const toStart = () => wsSetTime(0);
const toEnd = () => wsSetTime(Math.max(0, WS.dur - 0.2));

// Song time under a canvas-relative height.
const timeAt = (geo, y) => WS.t + (geo.judgeY - y) / WS.px;

function localPoint(e) {
    const r = e.currentTarget.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
}

export function wsPress(geo, x, y) {
    if (x < geo.laneX || x > geo.laneR + 2 || y < 0 || y > geo.judgeY) return false;
    const lane = Math.floor((x - geo.laneX) / geo.laneW);
    if (lane < 0 || lane > 3) return false;
    const s = timeAt(geo, y);
    const hit = wsPick(lane, s);
    if (hit >= 0) {
        wsPushDeleted(WS.notes[hit], hit);
        WS.notes.splice(hit, 1);
        WS.sel = -1;
    } else {
        const note = { t: wsSnapT(s), l: lane, h: 0 };
        // The hold drawn from this press changes the same note: one step for both.
        wsPushPlaced(note);
        WS.sel = wsInsert(note);
        WS.drag = note;
    }
    wsChanged();
    return true;
}

// Upwards lengthens the hold; at or below its head the note stays a tap.
export function wsDragTo(geo, y) {
    const note = WS.drag;
    const len = round3(wsSnapT(timeAt(geo, y)) - note.t);
    note.h = len >= HOLD_MIN ? len : 0;
    wsChanged();
}

function onPointerDown(e) {
    if (S.mode !== 'workshop') return;
    const { x, y } = localPoint(e);
    if (!wsPress(wsGeom(), x, y)) return;
    e.preventDefault();
    if (!WS.drag) return;
    dragPointer = e.pointerId;
    try {
        e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
        // Without capture the hold follows the pointer while it stays over the timeline.
    }
}

function onPointerMove(e) {
    if (!WS.drag || e.pointerId !== dragPointer) return;
    wsDragTo(wsGeom(), localPoint(e).y);
}

function onPointerUp(e) {
    if (e.pointerId === dragPointer) wsEndDrag();
}

function onWheel(e) {
    if (S.mode !== 'workshop') return;
    e.preventDefault();
    if (e.ctrlKey || e.metaKey) {
        WS.px = clamp(WS.px * (e.deltaY > 0 ? ZOOM_OUT : ZOOM_IN), PX_MIN, PX_MAX);
        wsChanged();
        return;
    }
    wsSetTime(WS.t - e.deltaY / WHEEL_SCROLL);
}

export function wsAskClear() {
    if (!WS.notes.length) {
        wsHint('已经是空的了');
        return;
    }
    wsShowStrip('wsConfirm');
}

export function wsClearNotes() {
    wsPushList(WS.notes);
    WS.notes = [];
    WS.sel = -1;
    wsShowStrip(null);
    wsChanged();
    wsHint('已清空');
}

function deleteSelected() {
    if (!WS.notes[WS.sel]) return false;
    wsPushDeleted(WS.notes[WS.sel], WS.sel);
    WS.notes.splice(WS.sel, 1);
    WS.sel = -1;
    wsChanged();
    return true;
}

// Acts whatever element has the focus, the workshop's own boxes included.
// An event another handler already acted on is not ours: the Escape that left the loading
// screen for the workshop must not also leave the workshop. Keys pressed while an input method
// composes (Space picking a pinyin candidate, Backspace editing the syllables) belong to it.
export function wsKey(e) {
    if (S.mode !== 'workshop' || e.defaultPrevented || e.isComposing) return;
    const code = e.code;
    if (code === 'Delete' || code === 'Backspace') {
        if (deleteSelected()) e.preventDefault();
        return;
    }
    let act = null;
    if (code === 'Escape') act = moves.back;
    else if (code === 'Space') act = moves.trial;
    else if (code === 'Home') act = toStart;
    else if (code === 'End') act = toEnd;
    else if (code === 'KeyZ' && (e.ctrlKey || e.metaKey)) act = wsUndo;
    if (!act) return;
    e.preventDefault();
    act();
}

// back answers Esc, trial answers Space.
export function installEditing({ back, trial }) {
    moves.back = back;
    moves.trial = trial;
    const cv = byId('wsCanvas');
    if (cv) {
        cv.addEventListener('pointerdown', onPointerDown);
        cv.addEventListener('pointermove', onPointerMove);
        cv.addEventListener('pointerup', onPointerUp);
        cv.addEventListener('pointercancel', onPointerUp);
        cv.addEventListener('wheel', onWheel, { passive: false });
        cv.addEventListener('contextmenu', (e) => e.preventDefault());
    }
    window.addEventListener('keydown', wsKey);
    onClick('wsUndo', wsUndo);
    onClick('wsReset', wsAskClear);
    onClick('wsConfirmYes', wsClearNotes);
    onClick('wsConfirmNo', () => wsShowStrip(null));
    onClick('wsHome', toStart);
    onClick('wsEnd', toEnd);
}
