// The editor record WS, its geometry, the beat grid, hit testing and note order.
import { clamp } from '../presentation/draw-helpers.js';

export const WAVE_W = 62;
export const WS_BAR_W = 30;
export const PX_MIN = 40;
export const PX_MAX = 300;
export const UNDO_MAX = 80;
// What the timeline can draw; imported and typed numbers are kept within these.
export const BPM_MIN = 1;
export const BPM_MAX = 1000;
export const OFF_MAX = 3600;
export const TIME_MAX = 3600;
// A drawn hold shorter than this stays a tap.
export const HOLD_MIN = 0.14;

const DEFAULT_BPM = 180;
const DEFAULT_SNAP = 8;

const initial = () => ({
    buf: null,
    raw: null,
    mime: '',
    name: '',
    dur: 0,
    bpm: DEFAULT_BPM,
    off: 0,
    snap: DEFAULT_SNAP,
    songTitle: '自制谱面',
    singer: '未知',
    charter: '未知',
    file: 'veloxa-chart',
    notes: [],
    t: 0,
    px: 110,
    drag: null,
    undo: [],
    peaks: null,
    peakN: 0,
    sel: -1,
});

export const WS = initial();

// The note list as it was last exported, imported or opened: leaving asks only when it differs.
let savedNotes = '[]';

export function wsClearAll() {
    Object.assign(WS, initial());
    savedNotes = '[]';
}

export function wsMarkSaved() {
    savedNotes = JSON.stringify(WS.notes);
}

export const wsUnsaved = () => WS.notes.length > 0 && JSON.stringify(WS.notes) !== savedNotes;

export const round3 = (v) => Math.round(v * 1000) / 1000;

// Number from a box's text; an empty box is not a number.
export const readNumber = (text) => (String(text).trim() === '' ? NaN : Number(text));

// BPM as shown and exported: 180 if 0 or not a number, not clamped.
export function wsBpm() {
    const b = Number(WS.bpm);
    return Number.isFinite(b) && b !== 0 ? b : DEFAULT_BPM;
}

// The timeline's lanes and judgement line on a canvas of w × h CSS px.
export function wsGeomOf(w, h) {
    const laneX = WAVE_W + 8;
    const laneW = (w - laneX - 10 - WS_BAR_W) / 4;
    return { w, h, laneX, laneW, laneR: laneX + 4 * laneW, judgeY: h - 76 };
}

export const wsBeat = () => 60 / clamp(wsBpm(), 30, 400);

export const wsStep = () => (wsBeat() * 4) / (Number(WS.snap) || DEFAULT_SNAP);

// Halves round up: floor(x + 0.5).
export function wsSnapT(s) {
    const step = wsStep();
    const k = Math.floor((s - WS.off) / step + 0.5);
    return Math.max(0, round3(WS.off + k * step));
}

// The latest-starting note wins where notes overlap, hence the scan from the end.
// Notes that start later than the tolerance above s cannot be hit: the scan starts below them
// (with a hair of margin for rounding; the test itself decides).
export function wsPick(lane, s) {
    const tol = Math.max(0.075, 11 / WS.px);
    for (let i = wsBound({ t: s + tol + 1e-6, l: Infinity }, true) - 1; i >= 0; i--) {
        const n = WS.notes[i];
        if (n.l === lane && n.t - tol <= s && s <= n.t + n.h + tol) return i;
    }
    return -1;
}

const byTimeLane = (a, b) => a.t - b.t || a.l - b.l;

export function wsSort() {
    WS.notes.sort(byTimeLane);
}

// Binary search in the sorted notes: the first index whose note sorts after n (after) or not
// before it; equal notes keep their order, as the stable sort keeps them.
export function wsBound(n, after) {
    let lo = 0;
    let hi = WS.notes.length;
    while (lo < hi) {
        const mid = (lo + hi) >> 1;
        const c = byTimeLane(WS.notes[mid], n);
        if (c < 0 || (after && c === 0)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Where the sort would put a note appended to the list; the list stays sorted.
export function wsInsert(n) {
    const at = wsBound(n, true);
    WS.notes.splice(at, 0, n);
    return at;
}

// Chart note encoding: [time, lane] for a tap, [time, lane, holdLength] for a hold.
export const wsChartList = () => WS.notes.map((n) => (n.h > 0 ? [n.t, n.l, n.h] : [n.t, n.l]));
