// The two guide pages before the tutorial, with the labelled picture of the play screen.
import { S } from '../core/state.js';
import { byId as $, canvasById, onClick } from '../core/dom.js';
import { setMode } from '../core/screens.js';
import { laneLabels } from '../core/keys.js';
import { registerHooks } from '../core/debug.js';
import { LANE_COLORS, rgba, rr2 } from '../presentation/draw-helpers.js';
import { TUT_END, TUT_STAGES, buildTutorialChart } from './tutorial.js';

export let guidePage = 0;

const SHOW_REDRAW_MS = 20;
const RESIZE_REDRAW_MS = 30;
const DESIGN_W = 430;
const MIN_W = 40;
const NARROW_W = 320;
const RATIO_CAP = 2;
const PICTURE_FONTS = ['700 10px Rajdhani', '500 10px Orbitron', '600 10px Orbitron'];

// The tutorial's start and the plain home screen, given at install.
const moves = { startTutorial: () => {}, home: () => {} };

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
    setMode('guide');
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
    if (!first) return;
    // After layout, so the picture is drawn at the canvas's final width.
    setTimeout(drawGuideCanvas, SHOW_REDRAW_MS);
    redrawWithFonts();
}

// The picture's fonts may first be asked for by the picture itself: draw again once they are in.
function redrawWithFonts() {
    const fonts = document.fonts;
    if (!fonts || typeof fonts.load !== 'function') return;
    Promise.all(PICTURE_FONTS.map((f) => fonts.load(f)))
        .then(() => {
            if (S.mode === 'guide' && guidePage === 0) drawGuideCanvas();
        })
        .catch(() => {});
}

export function closeGuide() {
    moves.home();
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
        // A design-width length at this width, in whole pixels.
        u: (v) => Math.round(v * k),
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

// A font whose design-width size is scaled to the picture: weight, size at 430 px, family.
const font = (m, weight, size, family) => `${weight} ${m.u(size)}px ${family}, sans-serif`;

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
    const songFont = font(m, 600, 9, 'Orbitron');
    text(g, 'CREDITS   ·   EXPERT', w / 2, m.pad + m.u(6), songFont, 'rgba(160,205,245,0.5)');
}

function drawSampleNotes(g, m) {
    const { u, fx, L } = m;
    const ph = Math.max(9, u(11));
    for (const [lane, y] of [
        [3, m.y1],
        [2, m.y2],
    ]) {
        const c = LANE_COLORS[lane];
        const x = fx + lane * L + u(7);
        const pw = L - u(14);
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
    const capH = Math.max(6, u(7));
    g.fillStyle = rgba(c, 0.95);
    for (const y of [m.tail, m.head]) {
        rr2(g, m.bx - 2, y - capH / 2, m.bw + 4, capH, 3);
        g.fill();
    }
}

function drawJudgeArea(g, m) {
    const { u, fx, fw, L, line } = m;
    const grad = g.createLinearGradient(fx, 0, fx + fw, 0);
    grad.addColorStop(0, 'rgba(120,200,255,0.30)');
    grad.addColorStop(0.5, 'rgba(240,251,255,0.95)');
    grad.addColorStop(1, 'rgba(120,200,255,0.30)');
    glow(g, 'rgba(120,220,255,0.85)', 10);
    hLine(g, fx, fx + fw, line + 0.5, 2, grad);
    noGlow(g);

    const labels = laneLabels();
    const kh = Math.max(20, u(24));
    const ky = line + u(9);
    LANE_COLORS.forEach((c, i) => {
        const kx = fx + i * L + u(6);
        const kw = L - u(12);
        rr2(g, kx, ky, kw, kh, 6);
        g.fillStyle = rgba(c, 0.14);
        g.fill();
        strokeBox(g, kx, ky, kw, kh, 6, rgba(c, 0.4));
        const keyFont = font(m, 700, 11, 'Rajdhani');
        text(g, labels[i], kx + kw / 2, ky + kh / 2, keyFont, rgba(c, 0.9), 'center', 'middle');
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
    const { w, u, pad, hudR } = m;
    glow(g, 'rgba(120,200,255,0.6)', 16);
    text(g, '128', w / 2, m.cy, font(m, 700, 30, 'Rajdhani'), 'rgba(245,251,255,0.94)');
    noGlow(g);
    const comboFont = font(m, 600, 8, 'Orbitron');
    text(g, 'C O M B O', w / 2, m.cy + u(13), comboFont, 'rgba(150,200,255,0.55)');

    const label = font(m, 500, 8, 'Orbitron');
    text(g, 'SCORE', hudR, pad + u(8), label, 'rgba(150,190,235,0.55)', 'right');
    text(g, 'ACCURACY', hudR, pad + u(56), label, 'rgba(150,190,235,0.55)', 'right');
    glow(g, 'rgba(120,220,255,0.55)', 10);
    text(g, '128,260', hudR, pad + u(30), font(m, 700, 21, 'Rajdhani'), '#eaf7ff', 'right');
    noGlow(g);
    text(g, '98.20%', hudR, pad + u(74), font(m, 700, 16, 'Rajdhani'), '#cfe9ff', 'right');

    const pw = u(96);
    const rh = u(14);
    const y0 = pad + u(84);
    const ph = u(14) + 5 * rh;
    const panelX = hudR - pw;
    rr2(g, panelX, y0, pw, ph, 8);
    g.fillStyle = 'rgba(6,10,22,0.55)';
    g.fill();
    strokeBox(g, panelX + 0.5, y0 + 0.5, pw - 1, ph - 1, 8, 'rgba(120,170,255,0.16)');
    PANEL_ROWS.forEach(([name, count, colour], i) => {
        const y = y0 + u(10) + i * rh;
        const nameFont = font(m, 500, 7, 'Orbitron');
        text(g, name, panelX + u(7), y, nameFont, 'rgba(150,190,235,0.6)', 'left');
        text(g, count, hudR - u(6), y + 1, font(m, 700, 10, 'Rajdhani'), colour, 'right');
    });

    circle(g, m.px, m.py, m.pr);
    g.fillStyle = 'rgba(14,20,38,0.88)';
    g.fill();
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(130,190,255,0.36)';
    g.stroke();
    g.fillStyle = '#cfe9ff';
    const barW = u(3);
    const barH = u(10);
    const top = m.py - u(5);
    g.fillRect(m.px - u(4), top, barW, barH);
    g.fillRect(m.px + u(1.5), top, barW, barH);
}

function drawBadge(g, m, n, [x, y], [from, to]) {
    const u = m.u;
    circle(g, x, y, u(8.5));
    g.fillStyle = 'rgba(10,16,30,0.96)';
    g.fill();
    g.lineWidth = 1;
    g.strokeStyle = 'rgba(120,210,255,0.85)';
    g.stroke();
    text(g, String(n), x, y + 0.5, font(m, 700, 10, 'Rajdhani'), '#9fe4ff', 'center', 'middle');
    hLine(g, from, to, y, 1, 'rgba(120,200,255,0.5)');
    circle(g, to, y, 2);
    g.fillStyle = 'rgba(150,220,255,0.9)';
    g.fill();
}

// Each badge's centre and its leader's ends, in legend order.
/** @returns {[[number, number], [number, number]][]} */
function badges(m) {
    const { w, k, u, pad, fx, fw, L, line, hudR } = m;
    const r9 = u(9);
    const bx1 = fx + fw + u(17);
    const bx2 = Math.max(14, fx - u(18));
    const b5 = Math.round(w / 2 - 60 * k);
    const b6 = fx + 0.74 * fw;
    const b7 = m.px + m.pr + u(11);
    return [
        [
            [bx1, line + u(20)],
            [bx1 - r9, fx + fw],
        ],
        [
            [bx1, m.y1],
            [bx1 - r9, fx + 3 * L + 2],
        ],
        [
            [bx2, Math.round((m.tail + m.head) / 2)],
            [bx2 + r9, m.bx],
        ],
        [
            [bx2, line],
            [bx2 + r9, fx],
        ],
        [
            [b5, m.cy - u(8)],
            [b5 + r9, Math.round(w / 2 - 30 * k)],
        ],
        [
            [b6, pad + u(40)],
            [b6 + r9, hudR - u(58)],
        ],
        [
            [b7, m.py],
            [m.px + m.pr + u(2), m.px + m.pr],
        ],
    ];
}

// A still of the play screen with sample values, redrawn whole at the canvas's laid-out width.
export function drawGuideCanvas() {
    const cv = canvasById('guideCanvas');
    if (!cv) return;
    // A card zoomed with the window: the still is laid out at the card's own width and drawn
    // with the zoom's extra pixels, so it keeps its shape and stays sharp.
    const zoom = cv.currentCSSZoom || 1;
    const width = Math.round(cv.getBoundingClientRect().width / zoom);
    if (width < MIN_W) return;
    const base = guideGeometry(width);
    const { w, h, u, line, L, pad } = base;
    const r = Math.min(RATIO_CAP, window.devicePixelRatio || 1) * zoom;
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
        px: pad + u(16),
        py: pad + u(16),
        pr: u(14),
    };
    drawBackdrop(g, m);
    drawSampleNotes(g, m);
    drawJudgeArea(g, m);
    drawHudSample(g, m);
    badges(m).forEach(([at, leader], i) => drawBadge(g, m, i + 1, at, leader));
}

function setPage(n) {
    guidePage = n;
    renderGuidePage();
}

// startTutorial begins the tutorial run; home shows the home screen as it is.
export function installGuide({ startTutorial, home, hub }) {
    moves.startTutorial = startTutorial;
    moves.home = home;
    registerHooks({
        chart: buildTutorialChart,
        stages: TUT_STAGES,
        end: TUT_END,
        openGuide,
        guidePage: setPage,
    });
    window.addEventListener('resize', () => {
        if (S.mode === 'guide') setTimeout(drawGuideCanvas, RESIZE_REDRAW_MS);
    });
    if (!hub) return;
    onClick('btnTutorial', openGuide);
    onClick('guideHome', closeGuide);
    onClick('guidePrev', () => setPage(0));
    onClick('guideNext', () => (guidePage === 0 ? setPage(1) : moves.startTutorial()));
}
