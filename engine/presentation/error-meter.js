// The hit-error meter under the judgement line: window bands, fading ticks, a mean arrow.
// Each graded press ticks at its error; the arrow follows the mean of the latest hits.
import { ctx, DPR, fieldX, fieldW, judgeY } from './layout.js';
import { rgba, newCanvas } from './draw-helpers.js';
import { S, WIN } from '../core/state.js';
import { SETTINGS } from '../core/settings.js';
import { HE, isMissAt, recentMean } from '../core/hit-errors.js';

// Seconds a tick takes to fade out.
export const TICK_LIFE = 2;
// Below the key caps, which end 41 px under the line.
const METER_GAP = 54;
const BAR_H = 4;
const TICK_H = 14;
const ARROW = 6;

const COLOURS = { perfect: '#8ef0ff', great: '#b6a6ff', good: '#ffd36e' };
// Band fills and tick colours, built once so frames build no strings.
const BAND = {
    perfect: rgba(COLOURS.perfect, 0.42),
    great: rgba(COLOURS.great, 0.42),
    good: rgba(COLOURS.good, 0.42),
};
const CENTRE = 'rgba(255,255,255,0.85)';

// The bar's half width is the GOOD window: px per second of error at the current layout.
const meterScale = () => Math.min(0.4 * fieldW, 160) / WIN.good;

const gradeOfError = (e) => {
    const d = Math.abs(e);
    return d <= WIN.perfect ? 'perfect' : d <= WIN.great ? 'great' : 'good';
};

// The bar (bands and centre mark) and the arrow, baked once per size and pixel ratio, so a frame
// copies two images and draws only the ticks.
let bar = null;
let arrow = null;
let bakedHalf = NaN;
let bakedDpr = NaN;

function band(g, cx, scale, from, to, fill) {
    g.fillStyle = fill;
    g.fillRect(cx + from * scale, BAR_H / 2, (to - from) * scale, BAR_H);
    g.fillRect(cx - to * scale, BAR_H / 2, (to - from) * scale, BAR_H);
}

function bake(half, scale) {
    const w = 2 * half + 2;
    bar = newCanvas(w * DPR, 2 * BAR_H * DPR);
    const g = bar.getContext('2d');
    g.scale(DPR, DPR);
    const cx = w / 2;
    band(g, cx, scale, 0, WIN.perfect, BAND.perfect);
    band(g, cx, scale, WIN.perfect, WIN.great, BAND.great);
    band(g, cx, scale, WIN.great, WIN.good, BAND.good);
    g.fillStyle = CENTRE;
    g.fillRect(cx - 0.5, 0, 1, BAR_H * 2);
    arrow = newCanvas(ARROW * DPR, ARROW * DPR);
    const a = arrow.getContext('2d');
    a.scale(DPR, DPR);
    a.fillStyle = CENTRE;
    a.beginPath();
    a.moveTo(ARROW / 2, ARROW);
    a.lineTo(0, 0);
    a.lineTo(ARROW, 0);
    a.closePath();
    a.fill();
}

export function drawErrorMeter() {
    if (!SETTINGS.errorMeter) return;
    const cx = fieldX + fieldW / 2;
    const y = judgeY + METER_GAP;
    const pxPerSec = meterScale();
    const half = pxPerSec * WIN.good;
    if (half !== bakedHalf || DPR !== bakedDpr) {
        bake(half, pxPerSec);
        bakedHalf = half;
        bakedDpr = DPR;
    }
    ctx.drawImage(bar, cx - half - 1, y - BAR_H, 2 * half + 2, 2 * BAR_H);

    // Latest first; heads are graded in time order, so the first one faded out ends the walk.
    // The colour is set only when it changes (a run of perfects is one colour).
    let colour = '';
    for (let i = HE.n - 1; i >= 0; i--) {
        if (isMissAt(i)) continue;
        const e = HE.err[i];
        const age = S.songTime - (HE.t[i] + e);
        if (age > TICK_LIFE) break;
        const c = COLOURS[gradeOfError(e)];
        if (c !== colour) ctx.fillStyle = colour = c;
        ctx.globalAlpha = Math.min(1, Math.max(0, 1 - age / TICK_LIFE));
        ctx.fillRect(cx + e * pxPerSec - 1, y - TICK_H / 2, 2, TICK_H);
    }
    ctx.globalAlpha = 1;

    const mean = recentMean();
    if (mean === null) return;
    const ax = cx + Math.max(-WIN.good, Math.min(WIN.good, mean)) * pxPerSec;
    // Its tip 2 px above the ticks.
    ctx.drawImage(arrow, ax - ARROW / 2, y - TICK_H / 2 - 2 - ARROW, ARROW, ARROW);
}
