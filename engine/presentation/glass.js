// Glass menus: while a menu card covers the window, the frame is drawn at quarter size and
// blurred there, so the browser no longer blurs the full-size canvas behind the card each frame
// and the page no longer fills the full-size canvas either.
import { canvas, ctx, W, H, setBacking } from './layout.js';
import { newCanvas } from './draw-helpers.js';

// Modes whose screen is a glass menu over the scene, and whether the canvas draws the menu's
// veil (the workshop's full-window card brings its own). The pause card keeps the browser's own
// blur and veil over the frozen run, whose notes and HUD are drawn sharp beneath it.
const GLASS = { home: true, select: true, guide: true, result: true, settings: true, about: true, workshop: false };

export const isGlass = (mode) => Object.hasOwn(GLASS, mode);

const SCALE = 0.25;
// The veil's blur behind every menu card, CSS px.
const BLUR = 7;
// Stretching the small frame back by bilinear filtering blurs like a tent one small pixel wide
// each way (variance 1/6 of a small pixel squared); the filter adds the rest.
const SMALL_BLUR = Math.sqrt((BLUR * SCALE) ** 2 - 1 / 6);

let soft = null;
let veil = null;
let veilKey = '';

const VEIL_FROM = [12, 18, 42, 0.45];
const VEIL_TO = [3, 4, 10, 0.86];
const VEIL_STEPS = 8;

// A style sheet's gradient blends its stops with the colours weighted by their alphas; the
// canvas's gradient blends them plainly, so the veil is given as stops along the sheet's blend.
function veilAt(u) {
    const a = VEIL_FROM[3] + (VEIL_TO[3] - VEIL_FROM[3]) * u;
    const c = (i) => Math.round((VEIL_FROM[i] * VEIL_FROM[3] * (1 - u) + VEIL_TO[i] * VEIL_TO[3] * u) / a);
    return `rgba(${c(0)},${c(1)},${c(2)},${a.toFixed(4)})`;
}

// The veil behind every menu card, a radial gradient centred at 50% 38% out to the farthest
// corner: drawn here over the blurred scene, so the card's screen composites no full-window
// background of its own.
function veilFill(g, w, h) {
    const key = `${w}x${h}`;
    if (veilKey !== key) {
        const cx = w / 2;
        const cy = h * 0.38;
        veil = g.createRadialGradient(cx, cy, 0, cx, cy, Math.hypot(cx, Math.max(cy, h - cy)));
        for (let i = 0; i <= VEIL_STEPS; i++) veil.addColorStop(i / VEIL_STEPS, veilAt(i / VEIL_STEPS));
        veilKey = key;
    }
    return veil;
}

// The canvas's backing store shrinks to the small size for the frame; the browser stretches
// it over the window as it shows it.
export function beginGlass() {
    const w = Math.max(1, Math.round(W * SCALE));
    const h = Math.max(1, Math.round(H * SCALE));
    setBacking(w, h, w / W, h / H);
    if (!soft || soft.width !== w || soft.height !== h) soft = newCanvas(w, h);
}

// Blurs the small frame and veils it for the mode's menu.
export function endGlass(mode) {
    const s = soft.getContext('2d');
    s.filter = 'none';
    s.drawImage(canvas, 0, 0);
    // Past the edges the filter sees nothing; the sharp copy beneath stands in for the scene
    // going on there, as the browser's backdrop blur repeats the edge.
    s.filter = `blur(${SMALL_BLUR}px)`;
    s.drawImage(canvas, 0, 0);
    s.filter = 'none';
    if (GLASS[mode]) {
        s.fillStyle = veilFill(s, soft.width, soft.height);
        s.fillRect(0, 0, soft.width, soft.height);
    }
    ctx.drawImage(soft, 0, 0, W, H);
}
