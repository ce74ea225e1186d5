// Offscreen sprites baked once per resize, so a frame is mostly image copies.
import { LANE_COLORS, MISS_COLOR, hexRGB, rgba, lighten, darken, rr2, newCanvas } from './draw-helpers.js';
import { W, H, DPR, laneW, fieldW, noteH, sceneLayer } from './layout.js';

// Background orbs: position as fractions of W and H, radius as a fraction of max(W, H).
export const ORB_DEF = [
    { x: 0.2, y: 0.26, r: 0.48, rgb: [66, 232, 255], sp: 0.16 },
    { x: 0.82, y: 0.2, r: 0.42, rgb: [157, 123, 255], sp: -0.12 },
    { x: 0.55, y: 0.92, r: 0.46, rgb: [255, 95, 200], sp: 0.1 },
];

export const NOTE_PAD = 20;

export let bgSprite = null;
export let vigSprite = null;
// Gradient, orbs and vignette are composed here each frame at the sprites' quarter size, in place
// of four full-window draws: the page's scene layer, which the browser stretches over the window
// off the main thread, or (on a page without one, and under a glass menu) copied in once.
export let sceneSprite = null;
export let orbSprites = [];
export let fieldSprite = null;
export let noteSprites = [];
export let laneGlowSprites = [];
// Particle colour (# form) → glow sprite.
export const fxGlow = new Map();

// A canvas of w × h CSS px at DPR with its context already scaled.
function scaledCanvas(w, h) {
    const canvas = newCanvas(w * DPR, h * DPR);
    const g = canvas.getContext('2d');
    g.scale(DPR, DPR);
    return { canvas, g };
}

export function makeGlowSprite(rgb) {
    const at = (a) => `rgba(${rgb.join(',')},${a})`;
    const canvas = newCanvas(128, 128);
    const g = canvas.getContext('2d');
    const grad = g.createRadialGradient(64, 64, 0, 64, 64, 64);
    grad.addColorStop(0, at(1));
    grad.addColorStop(0.5, at(0.32));
    grad.addColorStop(1, at(0));
    g.fillStyle = grad;
    g.fillRect(0, 0, 128, 128);
    return canvas;
}

const VIGNETTE_EDGE = 0.62;

function vignetteRadii(vw, vh) {
    return { r0: Math.min(vw, vh) * 0.25, r1: Math.max(vw, vh) * 0.78 };
}

// The vignette's alpha at window point (x, y), read from its gradient as it is stretched over
// the window: the stars, drawn after the scene's copy, are dimmed by it as if drawn beneath.
export function vignetteAt(x, y) {
    const vw = vigSprite.width;
    const vh = vigSprite.height;
    const { r0, r1 } = vignetteRadii(vw, vh);
    const d = Math.hypot(x * (vw / W) - vw / 2, y * (vh / H) - vh / 2);
    return VIGNETTE_EDGE * Math.min(1, Math.max(0, (d - r0) / (r1 - r0)));
}

export function buildStaticSprites() {
    const bw = Math.max(2, W * 0.25);
    const bh = Math.max(2, H * 0.25);

    bgSprite = newCanvas(bw, bh);
    const bg = bgSprite.getContext('2d');
    const lin = bg.createLinearGradient(0, 0, 0, bgSprite.height);
    lin.addColorStop(0, '#05060e');
    lin.addColorStop(0.5, '#080b1a');
    lin.addColorStop(1, '#03040a');
    bg.fillStyle = lin;
    bg.fillRect(0, 0, bgSprite.width, bgSprite.height);

    vigSprite = newCanvas(bw, bh);
    const vg = vigSprite.getContext('2d');
    const vw = vigSprite.width;
    const vh = vigSprite.height;
    const { r0, r1 } = vignetteRadii(vw, vh);
    const rad = vg.createRadialGradient(vw / 2, vh / 2, r0, vw / 2, vh / 2, r1);
    rad.addColorStop(0, 'rgba(0,0,0,0)');
    rad.addColorStop(1, `rgba(0,0,0,${VIGNETTE_EDGE})`);
    vg.fillStyle = rad;
    vg.fillRect(0, 0, vw, vh);

    sceneSprite = sceneLayer ?? newCanvas(bw, bh);
    sceneSprite.width = Math.round(bw);
    sceneSprite.height = Math.round(bh);

    orbSprites = ORB_DEF.map((o) => makeGlowSprite(o.rgb));
    fxGlow.clear();
    for (const c of [...LANE_COLORS, MISS_COLOR]) fxGlow.set(c, makeGlowSprite(hexRGB(c)));
}

export function buildFieldSprite() {
    const { canvas, g } = scaledCanvas(fieldW, H);
    g.fillStyle = 'rgba(9,13,28,0.62)';
    g.fillRect(0, 0, fieldW, H);

    for (let i = 0; i < 4; i++) {
        const x = i * laneW;
        const lane = g.createLinearGradient(x, 0, x + laneW, 0);
        lane.addColorStop(0, 'rgba(255,255,255,0)');
        lane.addColorStop(0.5, 'rgba(140,190,255,0.05)');
        lane.addColorStop(1, 'rgba(255,255,255,0)');
        g.fillStyle = lane;
        g.fillRect(x, 0, laneW, H);
    }

    const sep = g.createLinearGradient(0, 0, 0, H);
    sep.addColorStop(0, 'rgba(120,170,255,0.02)');
    sep.addColorStop(0.55, 'rgba(120,170,255,0.09)');
    sep.addColorStop(1, 'rgba(140,200,255,0.24)');
    g.fillStyle = sep;
    for (let j = 1; j < 4; j++) g.fillRect(j * laneW - 0.5, 0, 1, H);

    // Taller than the sprite so only the two side edges show.
    g.strokeStyle = 'rgba(120,200,255,0.28)';
    g.lineWidth = 1.4;
    g.shadowColor = 'rgba(90,180,255,0.55)';
    g.shadowBlur = 20;
    g.strokeRect(0.5, -12, fieldW - 1, H + 24);
    fieldSprite = canvas;
}

export function buildNoteSprites() {
    const w = laneW - 14;
    const h = noteH;
    const r = Math.min(8, h * 0.42);
    noteSprites = LANE_COLORS.map((c) => {
        const { canvas, g } = scaledCanvas(w + 2 * NOTE_PAD, h + 2 * NOTE_PAD);
        g.translate(NOTE_PAD, NOTE_PAD);
        const grad = g.createLinearGradient(0, 0, 0, h);
        grad.addColorStop(0, lighten(c, 0.55));
        grad.addColorStop(0.42, c);
        grad.addColorStop(1, darken(c, 0.32));
        g.shadowColor = c;
        g.shadowBlur = 14;
        g.fillStyle = grad;
        rr2(g, 0, 0, w, h, r);
        g.fill();
        g.shadowBlur = 0;
        g.shadowColor = 'rgba(0,0,0,0)';
        g.fillStyle = 'rgba(255,255,255,0.72)';
        rr2(g, 5, 2.5, w - 10, 1.8, 1);
        g.fill();
        return { canvas, pad: NOTE_PAD, w: w + 2 * NOTE_PAD, h: h + 2 * NOTE_PAD };
    });
}

export function buildLaneGlowSprites() {
    laneGlowSprites = LANE_COLORS.map((c) => {
        const { canvas, g } = scaledCanvas(4, 160);
        const grad = g.createLinearGradient(0, 0, 0, 160);
        grad.addColorStop(0, rgba(c, 0));
        grad.addColorStop(0.75, rgba(c, 0.07));
        grad.addColorStop(1, rgba(c, 0.26));
        g.fillStyle = grad;
        g.fillRect(0, 0, 4, 160);
        return canvas;
    });
}
