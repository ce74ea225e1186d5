// Glass menus: while a menu card covers the window, the frame is drawn at quarter size and
// blurred there, so the browser no longer blurs the full-size canvas behind the card each frame.
import { W, H, drawTo, drawToCanvas } from './layout.js';
import { newCanvas } from './draw-helpers.js';

// Modes whose screen is a glass menu over the scene. The pause card keeps the browser's own
// blur over the frozen run, whose notes and HUD are drawn sharp beneath it.
export const GLASS_MODES = new Set(['home', 'select', 'guide', 'result', 'settings', 'about', 'workshop']);

const SCALE = 0.25;
// The veil's blur behind every menu card, CSS px.
const BLUR = 7;
// Stretching the small frame back by bilinear filtering blurs like a tent one small pixel wide
// each way (variance 1/6 of a small pixel squared); the filter adds the rest.
const SMALL_BLUR = Math.sqrt((BLUR * SCALE) ** 2 - 1 / 6);

let sharp = null;
let soft = null;

// Sends the frame's drawing to the small buffer.
export function beginGlass() {
    const w = Math.max(1, Math.round(W * SCALE));
    const h = Math.max(1, Math.round(H * SCALE));
    if (!sharp || sharp.width !== w || sharp.height !== h) {
        sharp = newCanvas(w, h);
        soft = newCanvas(w, h);
    }
    const g = sharp.getContext('2d');
    g.setTransform(w / W, 0, 0, h / H, 0, 0);
    drawTo(g);
}

// Blurs the small frame and stretches it over the window: one full-window draw.
export function endGlass() {
    const s = soft.getContext('2d');
    s.filter = 'none';
    s.drawImage(sharp, 0, 0);
    // Past the edges the filter sees nothing; the sharp copy beneath stands in for the scene
    // going on there, as the browser's backdrop blur repeats the edge.
    s.filter = `blur(${SMALL_BLUR}px)`;
    s.drawImage(sharp, 0, 0);
    s.filter = 'none';
    drawToCanvas().drawImage(soft, 0, 0, W, H);
}
