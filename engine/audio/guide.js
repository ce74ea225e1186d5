// The two guide pages before the tutorial, with the labelled picture of the play screen.
import { S } from '../core/state.js';
import { PAGE } from '../core/page.js';
import { ui, show, hide } from '../core/screens.js';
import { laneLabels } from '../core/keys.js';
import { registerHooks } from '../core/debug.js';
import { LANE_COLORS, rgba, rr2 } from '../presentation/draw-helpers.js';
import { TUT_END, TUT_STAGES, buildTutorialChart, startTutorial } from './tutorial.js';

export let guidePage = 0;

const SHOW_REDRAW_MS = 20;
const RESIZE_REDRAW_MS = 30;
const DESIGN_W = 430;
const MIN_W = 40;
const NARROW_W = 320;
const RATIO_CAP = 2;

const $ = (id) => document.getElementById(id);

function fillKeyLabels() {
    const labels = laneLabels();
    const plain = $('tutKeys0');
    if (plain) plain.textContent = labels.join(' ');
    const bold = $('tutKeys');
    if (!bold) return;
    const parts = [];
    labels.forEach((label, i) => {
        if (i > 0) parts.push(' ');
        const b = document.createElement('b');
        b.textContent = label;
        parts.push(b);
    });
    bold.replaceChildren(...parts);
}

export function openGuide() {
    fillKeyLabels();
    guidePage = 0;
    S.mode = 'guide';
    hide(ui.home);
    show(ui.guide);
    renderGuidePage();
}

export function renderGuidePage() {
    const first = guidePage === 0;
    const p0 = $('guidePage0');
    const p1 = $('guidePage1');
    const prev = $('guidePrev');
    const next = $('guideNext');
    if (p0) p0.classList.toggle('hidden', !first);
    if (p1) p1.classList.toggle('hidden', first);
    if (prev) prev.classList.toggle('hidden', first);
    if (next) next.textContent = first ? '下一步' : '开始练习';
    // After layout, so the picture is drawn at the canvas's final width.
    if (first) setTimeout(drawGuideCanvas, SHOW_REDRAW_MS);
}

export function closeGuide() {
    hide(ui.guide);
    S.mode = 'home';
    show(ui.home);
}

// The picture's size and the units every layer is placed by, for a laid-out width w.
export function guideGeometry(width) {
    const w = Math.round(width);
    const h = Math.round(w * (w < NARROW_W ? 1.05 : 0.88));
    const k = w / DESIGN_W;
    const pad = Math.round(14 * k);
    const fx = Math.round(0.105 * w);
    const fw = Math.round(0.68 * w);
    return {
        w,
        h,
        k,
        pad,
        hudR: w - pad - Math.round(14 * k),
        fx,
        fw,
        L: fw / 4,
        line: h - Math.round(62 * k),
    };
}

function text(g, str, x, y, font, fill, align = 'center', baseline = 'alphabetic') {
    g.font = font;
    g.fillStyle = fill;
    g.textAlign = align;
    g.textBaseline = baseline;
    g.fillText(str, x, y);
}

function glow(g, colour, blur) {
    g.shadowColor = colour;
    g.shadowBlur = blur;
}

const noGlow = (g) => (g.shadowBlur = 0);

function strokeBox(g, x, y, w, h, r, colour) {
    rr2(g, x, y, w, h, r);
    g.lineWidth = 1;
    g.strokeStyle = colour;
    g.stroke();
}

function hLine(g, x1, x2, y, width, style) {
    g.beginPath();
    g.moveTo(x1, y);
    g.lineTo(x2, y);
    g.lineWidth = width;
    g.strokeStyle = style;
    g.stroke();
}

function circle(g, x, y, r) {
    g.beginPath();
    g.arc(x, y, r, 0, Math.PI * 2);
}

const font = (weight, px, family) => `${weight} ${px}px ${family}, sans-serif`;

function drawBackdrop(g, m) {
    const { w, h, fx, L, line } = m;
    const bg = g.createLinearGradient(0, 0, 0, h);
    bg.addColorStop(0, '#090f22');
    bg.addColorStop(1, '#04060e');
    g.fillStyle = bg;
    g.fillRect(0, 0, w, h);

    g.fillStyle = 'rgba(255,255,255,0.05)';
    g.fillRect(0, 0, w, 3);
    const bar = g.createLinearGradient(0, 0, w, 0);
    bar.addColorStop(0, '#42e8ff');
    bar.addColorStop(0.5, '#9d7bff');
    bar.addColorStop(1, '#ff5fc8');
    g.fillStyle = bar;
    g.fillRect(0, 0, Math.round(0.62 * w), 3);

    LANE_COLORS.forEach((c, i) => {
        g.fillStyle = rgba(c, i % 2 === 0 ? 0.055 : 0.035);
        g.fillRect(fx + i * L, 0, L, line);
    });
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(120,170,255,0.16)';
    for (let i = 0; i <= 4; i++) {
        g.beginPath();
        g.moveTo(fx + i * L + 0.5, 0);
        g.lineTo(fx + i * L + 0.5, line);
        g.stroke();
    }
    const k = m.k;
    text(g, 'CREDITS   ·   EXPERT', w / 2, m.pad + Math.round(6 * k), font(600, Math.round(9 * k), 'Orbitron'), 'rgba(160,205,245,0.5)');
}

function drawSampleNotes(g, m) {
    const { k, fx, L } = m;
    const ph = Math.max(9, Math.round(11 * k));
    for (const [lane, y] of [
        [3, m.y1],
        [2, m.y2],
    ]) {
        const c = LANE_COLORS[lane];
        const x = fx + lane * L + Math.round(7 * k);
        const pw = L - Math.round(14 * k);
        rr2(g, x, y - ph / 2, pw, ph, ph / 2);
        g.fillStyle = rgba(c, 0.9);
        glow(g, c, 10);
        g.fill();
        noGlow(g);
        strokeBox(g, x, y - ph / 2, pw, ph, ph / 2, rgba(c, 0.5));
    }

    const c = LANE_COLORS[0];
    rr2(g, m.bx, m.tail, m.bw, m.head - m.tail, 4);
    g.fillStyle = rgba(c, 0.42);
    glow(g, c, 10);
    g.fill();
    noGlow(g);
    strokeBox(g, m.bx, m.tail, m.bw, m.head - m.tail, 4, rgba(c, 0.55));
    const capH = Math.max(6, Math.round(7 * k));
    g.fillStyle = rgba(c, 0.95);
    for (const y of [m.tail, m.head]) {
        rr2(g, m.bx - 2, y - capH / 2, m.bw + 4, capH, 3);
        g.fill();
    }
}

function drawJudgeArea(g, m) {
    const { k, fx, fw, L, line } = m;
    const grad = g.createLinearGradient(fx, 0, fx + fw, 0);
    grad.addColorStop(0, 'rgba(120,200,255,0.30)');
    grad.addColorStop(0.5, 'rgba(240,251,255,0.95)');
    grad.addColorStop(1, 'rgba(120,200,255,0.30)');
    glow(g, 'rgba(120,220,255,0.85)', 10);
    hLine(g, fx, fx + fw, line + 0.5, 2, grad);
    noGlow(g);

    const labels = laneLabels();
    const kh = Math.max(20, Math.round(24 * k));
    const ky = line + Math.round(9 * k);
    LANE_COLORS.forEach((c, i) => {
        const kx = fx + i * L + Math.round(6 * k);
        const kw = L - Math.round(12 * k);
        rr2(g, kx, ky, kw, kh, 6);
        g.fillStyle = rgba(c, 0.14);
        g.fill();
        strokeBox(g, kx, ky, kw, kh, 6, rgba(c, 0.4));
        text(g, labels[i], kx + kw / 2, ky + kh / 2, font(700, Math.round(11 * k), 'Rajdhani'), rgba(c, 0.9), 'center', 'middle');
    });
}

const PANEL_ROWS = [
    ['TOTAL', '128', 'rgba(198,220,248,0.85)'],
    ['PERFECT', '118', '#8ef0ff'],
    ['GREAT', '8', '#b6a6ff'],
    ['GOOD', '2', '#ffd36e'],
    ['MISS', '0', '#ff6b6b'],
];

function drawHudSample(g, m) {
    const { w, k, pad, hudR } = m;
    glow(g, 'rgba(120,200,255,0.6)', 16);
    text(g, '128', w / 2, m.cy, font(700, Math.round(30 * k), 'Rajdhani'), 'rgba(245,251,255,0.94)');
    noGlow(g);
    text(g, 'C O M B O', w / 2, m.cy + Math.round(13 * k), font(600, Math.round(8 * k), 'Orbitron'), 'rgba(150,200,255,0.55)');

    const label = font(500, Math.round(8 * k), 'Orbitron');
    text(g, 'SCORE', hudR, pad + Math.round(8 * k), label, 'rgba(150,190,235,0.55)', 'right');
    text(g, 'ACCURACY', hudR, pad + Math.round(56 * k), label, 'rgba(150,190,235,0.55)', 'right');
    glow(g, 'rgba(120,220,255,0.55)', 10);
    text(g, '128,260', hudR, pad + Math.round(30 * k), font(700, Math.round(21 * k), 'Rajdhani'), '#eaf7ff', 'right');
    noGlow(g);
    text(g, '98.20%', hudR, pad + Math.round(74 * k), font(700, Math.round(16 * k), 'Rajdhani'), '#cfe9ff', 'right');

    const pw = Math.round(96 * k);
    const rh = Math.round(14 * k);
    const y0 = pad + Math.round(84 * k);
    const ph = Math.round(14 * k) + 5 * rh;
    const panelX = hudR - pw;
    rr2(g, panelX, y0, pw, ph, 8);
    g.fillStyle = 'rgba(6,10,22,0.55)';
    g.fill();
    strokeBox(g, panelX + 0.5, y0 + 0.5, pw - 1, ph - 1, 8, 'rgba(120,170,255,0.16)');
    PANEL_ROWS.forEach(([name, count, colour], i) => {
        const y = y0 + Math.round(10 * k) + i * rh;
        text(g, name, panelX + Math.round(7 * k), y, font(500, Math.round(7 * k), 'Orbitron'), 'rgba(150,190,235,0.6)', 'left');
        text(g, count, hudR - Math.round(6 * k), y + 1, font(700, Math.round(10 * k), 'Rajdhani'), colour, 'right');
    });

    circle(g, m.px, m.py, m.pr);
    g.fillStyle = 'rgba(14,20,38,0.88)';
    g.fill();
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(130,190,255,0.36)';
    g.stroke();
    g.fillStyle = '#cfe9ff';
    const barW = Math.round(3 * k);
    const barH = Math.round(10 * k);
    const top = m.py - Math.round(5 * k);
    g.fillRect(m.px - Math.round(4 * k), top, barW, barH);
    g.fillRect(m.px + Math.round(1.5 * k), top, barW, barH);
}

function drawBadge(g, m, n, [x, y], [from, to]) {
    const k = m.k;
    circle(g, x, y, Math.round(8.5 * k));
    g.fillStyle = 'rgba(10,16,30,0.96)';
    g.fill();
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(120,210,255,0.85)';
    g.stroke();
    text(g, String(n), x, y + 0.5, font(700, Math.round(10 * k), 'Rajdhani'), '#9fe4ff', 'center', 'middle');
    hLine(g, from, to, y, 1, 'rgba(120,200,255,0.5)');
    circle(g, to, y, 2);
    g.fillStyle = 'rgba(150,220,255,0.9)';
    g.fill();
}

// Each badge's centre and its leader's ends, in legend order.
function badges(m) {
    const { w, k, pad, fx, fw, L, line, hudR } = m;
    const r9 = Math.round(9 * k);
    const bx1 = fx + fw + Math.round(17 * k);
    const bx2 = Math.max(14, fx - Math.round(18 * k));
    const b5 = Math.round(w / 2 - 60 * k);
    const b6 = fx + 0.74 * fw;
    const b7 = m.px + m.pr + Math.round(11 * k);
    return [
        [[bx1, line + Math.round(20 * k)], [bx1 - r9, fx + fw]],
        [[bx1, m.y1], [bx1 - r9, fx + 3 * L + 2]],
        [[bx2, Math.round((m.tail + m.head) / 2)], [bx2 + r9, m.bx]],
        [[bx2, line], [bx2 + r9, fx]],
        [[b5, m.cy - Math.round(8 * k)], [b5 + r9, Math.round(w / 2 - 30 * k)]],
        [[b6, pad + Math.round(40 * k)], [b6 + r9, hudR - Math.round(58 * k)]],
        [[b7, m.py], [m.px + m.pr + Math.round(2 * k), m.px + m.pr]],
    ];
}

// A still of the play screen with sample values, redrawn whole at the canvas's laid-out width.
export function drawGuideCanvas() {
    const cv = $('guideCanvas');
    if (!cv) return;
    const width = Math.round(cv.getBoundingClientRect().width);
    if (width < MIN_W) return;
    const base = guideGeometry(width);
    const { w, h, k, line, L, pad } = base;
    const r = Math.min(RATIO_CAP, window.devicePixelRatio || 1);
    cv.width = Math.round(w * r);
    cv.height = Math.round(h * r);
    cv.style.height = h + 'px';
    const g = cv.getContext('2d');
    if (!g) return;
    g.setTransform(r, 0, 0, r, 0, 0);
    const bw = Math.max(11, Math.round(0.44 * L));
    const m = {
        ...base,
        y1: Math.round(line - 0.18 * h),
        y2: Math.round(line - 0.28 * h),
        bw,
        bx: base.fx + (L - bw) / 2,
        tail: Math.round(line - 0.62 * h),
        head: Math.round(line - 0.18 * h),
        cy: Math.round(0.3 * h),
        px: pad + Math.round(16 * k),
        py: pad + Math.round(16 * k),
        pr: Math.round(14 * k),
    };
    drawBackdrop(g, m);
    drawSampleNotes(g, m);
    drawJudgeArea(g, m);
    drawHudSample(g, m);
    badges(m).forEach(([at, leader], i) => drawBadge(g, m, i + 1, at, leader));
}

function onClick(id, fn) {
    const el = $(id);
    if (el) el.addEventListener('click', fn);
}

function setPage(n) {
    guidePage = n;
    renderGuidePage();
}

export function installGuide() {
    registerHooks({
        chart: buildTutorialChart,
        stages: TUT_STAGES,
        end: TUT_END,
        startTutorial,
        openGuide,
        guidePage: setPage,
    });
    window.addEventListener('resize', () => {
        if (S.mode === 'guide') setTimeout(drawGuideCanvas, RESIZE_REDRAW_MS);
    });
    if (!PAGE.hub) return;
    onClick('btnTutorial', () => openGuide());
    onClick('guideHome', () => closeGuide());
    onClick('guidePrev', () => setPage(0));
    onClick('guideNext', () => (guidePage === 0 ? setPage(1) : startTutorial()));
}
