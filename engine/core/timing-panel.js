// The results screen's timing panel: the run's errors over song time, mean, spread, early, late.
// The graph shows each graded head's error with the windows as bands and misses marked; a
// mean well off comes with an offer to move the audio offset by it.
import { S, WIN, DEFAULT_RUN_LEN } from './state.js';
import { SETTINGS, OFFSET_MIN, OFFSET_MAX, saveSettings } from './settings.js';
import { HE, isMissAt, timingStats } from './hit-errors.js';
import { signedMs } from './calibration.js';
import { byId, canvasById, onClick, setText } from './dom.js';
import { registerHooks } from './debug.js';

// A mean error further off than this, in ms, is worth an offset change.
export const OFFSET_HINT_MS = 10;
const GRAPH_H = 72;
const PAD = 6;
const COLOURS = { perfect: '#8ef0ff', great: '#b6a6ff', good: '#ffd36e', miss: '#ff6b6b' };

// One decimal and a sign: "+12.3 ms", "-4.0 ms".
const signedTenths = (ms) => `${ms >= 0 ? '+' : '-'}${Math.abs(ms).toFixed(1)} ms`;

// What the panel's figures and its note say, from the run's stats and the current offset.
export function timingTexts(st = timingStats(), offset = SETTINGS.offset) {
    const none = st.mean === null;
    const texts = {
        mean: none ? '--' : signedTenths(st.mean),
        sd: none ? '--' : `${st.sd.toFixed(1)} ms`,
        early: String(st.early),
        late: String(st.late),
        note: '',
        offsetTo: null,
    };
    if (!none && Math.abs(st.mean) > OFFSET_HINT_MS) {
        const to = Math.min(OFFSET_MAX, Math.max(OFFSET_MIN, offset + Math.round(st.mean)));
        if (to !== offset) {
            texts.offsetTo = to;
            const side = st.mean > 0 ? '偏晚' : '偏早';
            texts.note = `平均${side} ${Math.abs(st.mean).toFixed(1)} ms，可将音频延迟调为 ${signedMs(to)}`;
        }
    }
    return texts;
}

const span = () => Math.max(S.runLen || DEFAULT_RUN_LEN, HE.n ? HE.t[HE.n - 1] : 0, 1);

// Where a head at song time t with error err (seconds; late upwards) sits on a graph w wide.
export function graphPoint(t, err, w, h = GRAPH_H) {
    const x = PAD + (Math.max(0, Math.min(t, span())) / span()) * (w - 2 * PAD);
    const y = h / 2 - (Math.max(-WIN.good, Math.min(WIN.good, err)) / WIN.good) * (h / 2 - PAD);
    return { x, y };
}

function drawGraph() {
    const cv = canvasById('rTimingGraph');
    const g = cv?.getContext('2d');
    if (!cv || !g) return;
    const w = Math.max(1, cv.clientWidth);
    const dpr = Math.min(2, Math.max(1, globalThis.devicePixelRatio || 1));
    cv.width = Math.round(w * dpr);
    cv.height = Math.round(GRAPH_H * dpr);
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    g.clearRect(0, 0, w, GRAPH_H);
    const rowOf = (e) => graphPoint(0, e, w).y;
    // The windows, widest first, so each narrower band lies over the one around it.
    for (const grade of ['good', 'great', 'perfect']) {
        g.fillStyle = `${COLOURS[grade]}24`;
        g.fillRect(PAD, rowOf(WIN[grade]), w - 2 * PAD, rowOf(-WIN[grade]) - rowOf(WIN[grade]));
    }
    g.fillStyle = 'rgba(255,255,255,0.35)';
    g.fillRect(PAD, GRAPH_H / 2 - 0.5, w - 2 * PAD, 1);
    g.font = '600 8px Orbitron, sans-serif';
    g.fillStyle = 'rgba(160,190,230,0.6)';
    g.textBaseline = 'top';
    g.fillText('LATE', PAD + 2, PAD + 1);
    g.textBaseline = 'bottom';
    g.fillText('EARLY', PAD + 2, GRAPH_H - PAD - 1);
    for (let i = 0; i < HE.n; i++) {
        if (isMissAt(i)) {
            // A miss has no error: a red stroke through the whole height at its time.
            const { x } = graphPoint(HE.t[i], 0, w);
            g.fillStyle = 'rgba(255,107,107,0.85)';
            g.fillRect(x - 0.5, PAD, 1, GRAPH_H - 2 * PAD);
            continue;
        }
        const e = HE.err[i];
        const d = Math.abs(e);
        const { x, y } = graphPoint(HE.t[i], e, w);
        g.fillStyle = COLOURS[d <= WIN.perfect ? 'perfect' : d <= WIN.great ? 'great' : 'good'];
        g.fillRect(x - 1.5, y - 1.5, 3, 3);
    }
}

let offsetTo = null;

function applyOffset() {
    if (offsetTo === null) return;
    SETTINGS.offset = offsetTo;
    saveSettings();
    setText('rOffsetText', `音频延迟已调为 ${signedMs(offsetTo)}`);
    byId('rOffsetBtn')?.classList.add('hidden');
    offsetTo = null;
}

// Filled once the results screen shows, so the graph takes the width it is laid out at.
export function fillTimingPanel() {
    const t = timingTexts();
    setText('rMean', t.mean);
    setText('rSd', t.sd);
    setText('rEarly', t.early);
    setText('rLate', t.late);
    offsetTo = t.offsetTo;
    setText('rOffsetText', t.note);
    byId('rOffsetNote')?.classList.toggle('hidden', !t.note);
    byId('rOffsetBtn')?.classList.remove('hidden');
    drawGraph();
}

export function installTimingPanel() {
    onClick('rOffsetBtn', applyOffset);
    registerHooks({
        timingGraphPoint: (t, err) => graphPoint(t, err, canvasById('rTimingGraph')?.clientWidth ?? 0),
    });
}
