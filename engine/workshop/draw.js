// The timeline canvas: waveform, beat grid with bar numbers, notes, judgement line, key blocks.
import { canvasById } from '../core/dom.js';
import { laneLabels } from '../core/keys.js';
import { LANE_COLORS, rgba, rr2 } from '../presentation/draw-helpers.js';
import { WS, WAVE_W, wsBeat, wsStep } from './state.js';
import { wsGeom } from './geometry.js';
import { taskShare } from '../core/tasks.js';

const BG = '#070d18';
const LANE_ALPHA = [0.055, 0.035, 0.055, 0.035];
const PEAK_BINS = 2600;
const PEAK_READS = 2048;

// The waveform peaks of decoded music, for the record's `peaks`: first channel only, every
// second sample, normalised to the loudest bin; a share of a task at a time, since even read
// sparsely an hour of music is millions of samples.
export async function wsPeaks(buf) {
    const data = buf.getChannelData(0);
    const len = data.length;
    const per = Math.max(1, Math.floor(len / PEAK_BINS));
    // At most PEAK_READS samples a bin, so an hour of music is read as fast as a song.
    const stride = Math.max(2, Math.floor(per / PEAK_READS));
    const peaks = new Array(PEAK_BINS).fill(0);
    const share = taskShare();
    for (let i = 0; i < PEAK_BINS; i++) {
        if (share.spent()) await share.next();
        const end = Math.min(len, (i + 1) * per);
        let m = 0;
        for (let j = i * per; j < end; j += stride) {
            const v = Math.abs(data[j]);
            if (v > m) m = v;
        }
        peaks[i] = m;
    }
    const top = Math.max(0.0001, ...peaks);
    return peaks.map((v) => Math.min(1, v / top));
}

function hLine(g, x0, x1, y, color, width) {
    g.strokeStyle = color;
    g.lineWidth = width;
    g.beginPath();
    g.moveTo(x0, y + 0.5);
    g.lineTo(x1, y + 0.5);
    g.stroke();
}

// fn(k) for the whole numbers k from lo to hi, but never more of them than the canvas has pixel
// rows: with lo beyond 2^53 k + 1 is k again, and a loop stepping k would never end.
function eachIndex(lo, hi, rows, fn) {
    const n = Math.min(hi - lo, rows);
    for (let i = 0; i <= n; i++) fn(lo + i);
}

function drawGrid(g, geo) {
    const { h, laneX, laneR, judgeY } = geo;
    const yOf = (s) => judgeY - (s - WS.t) * WS.px;
    const tBot = WS.t - (h - judgeY) / WS.px;
    const tTop = WS.t + judgeY / WS.px;
    const step = wsStep();
    const beat = wsBeat();
    if (step * WS.px >= 9) {
        const perBeat = (Number(WS.snap) || 8) / 4;
        eachIndex(Math.floor((tBot - WS.off) / step), Math.ceil((tTop - WS.off) / step), h, (j) => {
            if (j % perBeat !== 0) hLine(g, laneX, laneR, yOf(WS.off + j * step), 'rgba(130,180,240,0.07)', 1);
        });
    }
    g.font = '600 9px Rajdhani, sans-serif';
    g.textAlign = 'left';
    g.textBaseline = 'bottom';
    g.fillStyle = 'rgba(150,200,255,0.42)';
    eachIndex(Math.floor((tBot - WS.off) / beat), Math.ceil((tTop - WS.off) / beat), h, (k) => {
        const y = yOf(WS.off + k * beat);
        if (k % 4 === 0) {
            hLine(g, laneX, laneR, y, 'rgba(150,200,255,0.24)', 1.2);
            g.fillText(String(k / 4 + 1), laneX + 3, y - 2);
        } else {
            hLine(g, laneX, laneR, y, 'rgba(150,200,255,0.10)', 1);
        }
    });
}

function drawWave(g, judgeY) {
    const cx = WAVE_W / 2 + 3;
    const n = WS.peakN;
    const at = (i) => WS.peaks[Math.max(0, Math.min(n - 1, i))] || 0;
    g.save();
    g.beginPath();
    g.rect(0, 0, WAVE_W + 4, judgeY);
    g.clip();
    g.lineWidth = 1.2;
    for (let y = 0; y <= judgeY; y++) {
        const s = WS.t + (judgeY - y) / WS.px;
        if (s < 0 || s > WS.dur) continue;
        const p = (s / WS.dur) * n;
        const i = Math.floor(p);
        const a = at(i) + (at(i + 1) - at(i)) * (p - i);
        const hw = 1.5 + a * (WAVE_W / 2 - 5);
        g.strokeStyle = `rgba(92,208,255,${(0.16 + 0.5 * a).toFixed(3)})`;
        g.beginPath();
        g.moveTo(cx - hw, y);
        g.lineTo(cx + hw, y);
        g.stroke();
    }
    g.restore();
}

function drawNote(g, geo, n, selected) {
    const { laneX, laneW, judgeY } = geo;
    const yHead = judgeY - (n.t - WS.t) * WS.px;
    const yTail = n.h > 0 ? judgeY - (n.t + n.h - WS.t) * WS.px : yHead - 9;
    if (yHead < -30 || yTail > judgeY + 6) return;
    const x = laneX + n.l * laneW + 7;
    const ww = laneW - 14;
    const hh = Math.max(9, yHead - yTail);
    const c = LANE_COLORS[n.l];
    g.shadowColor = c;
    if (n.h > 0) {
        g.shadowBlur = 12;
        g.fillStyle = rgba(c, 0.5);
        rr2(g, x + (ww - ww * 0.46) / 2, yTail + 6, ww * 0.46, Math.max(4, hh - 12), 3);
        g.fill();
        g.fillStyle = rgba(c, 0.95);
        rr2(g, x + ww * 0.16, yHead - 9, ww * 0.68, 9, 4);
        g.fill();
        rr2(g, x + ww * 0.16, yTail, ww * 0.68, 8, 4);
        g.fill();
        g.shadowBlur = 0;
    } else {
        g.shadowBlur = 10;
        g.fillStyle = rgba(c, 0.9);
        rr2(g, x, yTail, ww, 9, 4.5);
        g.fill();
        g.shadowBlur = 0;
        g.strokeStyle = rgba(c, 0.5);
        g.lineWidth = 1;
        g.stroke();
    }
    if (!selected) return;
    const sw = n.h > 0 ? ww * 0.72 : ww;
    g.setLineDash([4, 3]);
    g.strokeStyle = 'rgba(255,255,255,0.85)';
    g.lineWidth = 1.2;
    rr2(g, x + (ww - sw) / 2 - 2, yTail - 3, sw + 4, hh + 6, 6);
    g.stroke();
    g.setLineDash([]);
}

function drawKeys(g, geo) {
    const { laneX, laneW, judgeY } = geo;
    const labels = laneLabels();
    g.font = '700 12px Rajdhani, sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.lineWidth = 1;
    for (let i = 0; i < 4; i++) {
        const c = LANE_COLORS[i];
        const x = laneX + i * laneW + 7;
        rr2(g, x, judgeY + 10, laneW - 14, 34, 8);
        g.fillStyle = rgba(c, 0.12);
        g.fill();
        g.strokeStyle = rgba(c, 0.34);
        g.stroke();
        g.fillStyle = rgba(c, 0.9);
        g.fillText(labels[i], x + (laneW - 14) / 2, judgeY + 27);
    }
}

export function wsDraw() {
    const cv = canvasById('wsCanvas');
    if (!cv || !cv.clientWidth) return;
    const geo = wsGeom();
    const { w, h, laneX, laneW, laneR, judgeY } = geo;
    const d = Math.min(2, window.devicePixelRatio || 1);
    const bw = Math.round(w * d);
    const bh = Math.round(h * d);
    if (cv.width !== bw || cv.height !== bh) {
        cv.width = bw;
        cv.height = bh;
    }
    const g = cv.getContext('2d');
    g.setTransform(d, 0, 0, d, 0, 0);
    g.clearRect(0, 0, w, h);
    g.fillStyle = BG;
    g.fillRect(0, 0, w, h);
    for (let i = 0; i < 4; i++) {
        g.fillStyle = rgba(LANE_COLORS[i], LANE_ALPHA[i]);
        g.fillRect(laneX + i * laneW, 0, laneW, judgeY);
    }
    g.save();
    g.beginPath();
    g.rect(0, 0, w, judgeY);
    g.clip();
    drawGrid(g, geo);
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(140,180,255,0.16)';
    for (let i = 0; i <= 4; i++) {
        const x = laneX + i * laneW + 0.5;
        g.beginPath();
        g.moveTo(x, 0);
        g.lineTo(x, judgeY);
        g.stroke();
    }
    if (WS.peaks && WS.peakN) drawWave(g, judgeY);
    // The notes are in time order: after the first head above the top, no later one shows.
    const tTop = WS.t + (judgeY + 30) / WS.px;
    for (let i = 0; i < WS.notes.length && WS.notes[i].t <= tTop; i++) drawNote(g, geo, WS.notes[i], i === WS.sel);
    g.restore();
    g.save();
    g.shadowColor = 'rgba(120,220,255,0.9)';
    g.shadowBlur = 12;
    hLine(g, laneX, laneR, judgeY, 'rgba(235,250,255,0.9)', 2);
    g.restore();
    drawKeys(g, geo);
}
