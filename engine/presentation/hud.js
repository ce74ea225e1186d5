// The run's HUD: progress bar, song line, score, accuracy, statistics panel and combo.
import { ctx, W, H, DPR } from './layout.js';
import { clamp, rr2, newCanvas } from './draw-helpers.js';
import { Q } from './quality.js';
import { S, DEFAULT_RUN_LEN } from '../core/state.js';
import { runningAccuracy } from '../core/grades.js';
import { kindOf } from '../core/run-kinds.js';
import { drawGlowText, glowFont } from './glow-text.js';

const LABEL_FONT = '500 9px Orbitron, sans-serif';
const LABEL_FILL = 'rgba(150,190,235,0.55)';
const SMALL_FONT = '600 10px Orbitron, sans-serif';

const PANEL_ROWS = [
    { label: 'TOTAL', colour: 'rgba(198,220,248,0.85)', value: () => S.total },
    { label: 'PERFECT', colour: '#8ef0ff', value: () => S.counts.perfect },
    { label: 'GREAT', colour: '#b6a6ff', value: () => S.counts.great },
    { label: 'GOOD', colour: '#ffd36e', value: () => S.counts.good },
    { label: 'MISS', colour: '#ff6b6b', value: () => S.counts.miss },
];

let panelSprite = null;
let panelKey = '';
// The panel's canvas is kept across redraws and resizes; only its content is thrown away.
let panelCanvas = null;

export function clearPanelCache() {
    panelSprite = null;
    panelKey = '';
}

// Last texts shown, so an unchanged number builds no new string.
const shown = { score: NaN, scoreText: '', acc: NaN, accText: '', combo: NaN, comboText: '' };
const songLine = { song: null, diff: '', text: '' };
let barGrad = null;
let barGradW = NaN;

function progressGradient() {
    if (barGrad && barGradW === W) return barGrad;
    barGrad = ctx.createLinearGradient(0, 0, W, 0);
    barGrad.addColorStop(0, '#42e8ff');
    barGrad.addColorStop(0.5, '#9d7bff');
    barGrad.addColorStop(1, '#ff5fc8');
    barGradW = W;
    return barGrad;
}

function drawProgress() {
    ctx.fillStyle = 'rgba(255,255,255,0.05)';
    ctx.fillRect(0, 0, W, 3);
    const progress = clamp(S.songTime / (S.runLen || DEFAULT_RUN_LEN), 0, 1);
    ctx.fillStyle = progressGradient();
    if (Q.level === 2) {
        ctx.shadowColor = 'rgba(120,200,255,0.8)';
        ctx.shadowBlur = 12;
    }
    ctx.fillRect(0, 0, W * progress, 3);
    ctx.shadowBlur = 0;
}

// Characters of a title the song line shows; a longer one (a workshop chart's title is
// anything) is cut once here, since drawing text costs by its length on every frame.
const TITLE_SHOWN_MAX = 60;

function shownTitle(title) {
    // Code points take at most two units: this many units hold one more than are shown.
    const chars = Array.from(title.slice(0, (TITLE_SHOWN_MAX + 1) * 2));
    return chars.length > TITLE_SHOWN_MAX ? chars.slice(0, TITLE_SHOWN_MAX - 1).join('') + '…' : title;
}

function songLineText() {
    if (songLine.song !== S.song || songLine.diff !== S.diff) {
        songLine.song = S.song;
        songLine.diff = S.diff;
        songLine.text = shownTitle(String(S.song.title)).toUpperCase() + '   ·   ' + String(S.diff).toUpperCase();
    }
    return songLine.text;
}

function drawLabel(text, x, y, font, fill, align) {
    ctx.font = font;
    ctx.fillStyle = fill;
    ctx.textAlign = align;
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(text, x, y);
}

function drawScoreAndAccuracy(pad) {
    const x = W - pad;
    drawLabel('SCORE', x, pad + 6, LABEL_FONT, LABEL_FILL, 'right');
    if (shown.score !== S.score) {
        shown.score = S.score;
        shown.scoreText = String(S.score);
    }
    drawGlowText(shown.scoreText, x, pad + 36, glowFont(Math.round(clamp(W * 0.034, 24, 34))), '#eaf7ff', 14, 'right');

    drawLabel('ACCURACY', x, pad + 62, LABEL_FONT, LABEL_FILL, 'right');
    const acc = runningAccuracy();
    if (shown.acc !== acc) {
        shown.acc = acc;
        shown.accText = acc.toFixed(2) + '%';
    }
    drawGlowText(shown.accText, x, pad + 84, glowFont(Math.round(clamp(W * 0.026, 18, 25))), '#cfe9ff', 10, 'right');
}

function drawCombo() {
    if (shown.combo !== S.combo) {
        shown.combo = S.combo;
        shown.comboText = String(S.combo);
    }
    // The tutorial's cards take the combo's usual place.
    const y = H * (kindOf().teaching ? 0.155 : 0.24);
    const font = glowFont(Math.round(clamp(W * 0.11, 48, 84)));
    drawGlowText(shown.comboText, W / 2, y, font, 'rgba(245,251,255,0.95)', 24, 'center');
    drawLabel(S.auto ? 'A U T O P L A Y' : 'C O M B O', W / 2, y + 18, SMALL_FONT, 'rgba(150,200,255,0.55)', 'center');
}

function renderPanel(narrow) {
    const pw = narrow ? 96 : 104;
    const rh = narrow ? 15 : 16;
    const ph = 20 + 4 * rh;
    const canvas = (panelCanvas ??= newCanvas(1, 1));
    const cw = Math.max(1, Math.round(pw * DPR));
    const ch = Math.max(1, Math.round(ph * DPR));
    // Setting a canvas's size reallocates it even when unchanged, so only a new size sets it.
    if (canvas.width !== cw || canvas.height !== ch) {
        canvas.width = cw;
        canvas.height = ch;
    }
    const g = canvas.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, cw, ch);
    g.setTransform(DPR, 0, 0, DPR, 0, 0);
    g.shadowBlur = 0;
    if (narrow) {
        g.shadowColor = 'rgba(0,0,0,0.92)';
        g.shadowBlur = 5;
    } else {
        g.fillStyle = 'rgba(6,10,22,0.5)';
        rr2(g, 0, 0, pw, ph, 10);
        g.fill();
        g.strokeStyle = 'rgba(120,170,255,0.16)';
        g.lineWidth = 1;
        rr2(g, 0.5, 0.5, pw - 1, ph - 1, 10);
        g.stroke();
    }
    const labelFont = `500 ${narrow ? 7 : 8}px Orbitron, sans-serif`;
    const valueFont = `700 ${narrow ? 11 : 12}px Rajdhani, Noto Sans SC, sans-serif`;
    const labelFill = narrow ? 'rgba(160,198,240,0.72)' : 'rgba(150,190,235,0.6)';
    g.textBaseline = 'alphabetic';
    PANEL_ROWS.forEach((row, i) => {
        const y = 14 + i * rh;
        g.font = labelFont;
        g.fillStyle = labelFill;
        g.textAlign = 'left';
        g.fillText(row.label, 8, y);
        g.font = valueFont;
        g.fillStyle = row.colour;
        g.textAlign = 'right';
        g.fillText(String(row.value()), pw - 6, y + 1);
    });
    return { canvas, w: pw, h: ph };
}

export function drawStatPanel(pad) {
    const narrow = W < 560;
    const c = S.counts;
    const key = (narrow ? '1|' : '0|') + S.total + '|' + c.perfect + '|' + c.great + '|' + c.good + '|' + c.miss;
    if (!panelSprite || key !== panelKey) {
        panelSprite = renderPanel(narrow);
        panelKey = key;
    }
    ctx.drawImage(panelSprite.canvas, W - pad - panelSprite.w, pad + 98, panelSprite.w, panelSprite.h);
}

export function drawHUD() {
    const pad = clamp(W * 0.03, 16, 34);
    const inRun = S.mode === 'playing' || S.mode === 'paused';
    drawProgress();
    if (!kindOf().teaching && S.song && W >= 520) {
        drawLabel(songLineText(), W / 2, pad + 5, SMALL_FONT, 'rgba(150,200,245,0.4)', 'center');
    }
    drawScoreAndAccuracy(pad);
    if (inRun) drawStatPanel(pad);
    if (inRun && S.combo > 2) drawCombo();
}
