// Glowing texts rendered once with their shadow and then copied, keyed by font, colour, blur and text.
import { ctx, DPR } from './layout.js';
import { newCanvas } from './draw-helpers.js';

const TEXT_CACHE_MAX = 90;
const textCache = new Map();
let textCacheN = 0;
let measureCtx = null;
let measureFont = '';
// Canvases of emptied cache entries, drawn into again: a fresh or resized canvas costs about as
// much as drawing the text, so canvases are made in steps of SIZE_STEP device pixels and a spare
// big enough is cleared and reused; the text uses its top-left part.
const spare = [];
const SIZE_STEP = 32;
const stepUp = (v) => Math.ceil(v / SIZE_STEP) * SIZE_STEP;

// Font texts of the glowing numbers and labels, one per pixel size, so frames build no strings.
const glowFonts = [];
export function glowFont(px) {
    return (glowFonts[px] ??= `700 ${px}px Rajdhani, Noto Sans SC, sans-serif`);
}

export function clearTextCache() {
    for (const rec of textCache.values()) spare.push(rec.canvas);
    // Keep the newest spares, the sizes the current window's texts use.
    if (spare.length > TEXT_CACHE_MAX + 1) spare.splice(0, spare.length - TEXT_CACHE_MAX - 1);
    textCache.clear();
    textCacheN = 0;
}

// A clear canvas of at least sw × sh device pixels, its context scaled by DPR. A spare that fits
// is only cleared; failing that any spare is resized: a canvas is made only when none is spare,
// so the cache's bound also bounds the canvases.
function textCanvas(sw, sh) {
    const i = spare.findIndex((c) => c.width >= sw && c.height >= sh);
    const canvas = i >= 0 ? spare.splice(i, 1)[0] : (spare.pop() ?? newCanvas(1, 1));
    if (i < 0) {
        canvas.width = stepUp(sw);
        canvas.height = stepUp(sh);
    }
    const g = canvas.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, canvas.width, canvas.height);
    g.setTransform(DPR, 0, 0, DPR, 0, 0);
    return { canvas, g };
}

export function textCacheSize() {
    return textCache.size;
}

function fontSize(font) {
    const m = /(\d+(?:\.\d+)?)px/.exec(font);
    return m ? Number(m[1]) : 16;
}

export function glowText(text, font, colour, blur) {
    const key = font + '~' + colour + '~' + blur + '~' + text;
    const hit = textCache.get(key);
    if (hit) return hit;

    const size = fontSize(font);
    measureCtx ??= newCanvas(1, 1).getContext('2d');
    if (measureFont !== font) measureCtx.font = measureFont = font;
    const tw = measureCtx.measureText(text).width;
    const padx = blur + 6;
    const w = tw + 2 * padx;
    const h = size * 1.5 + 2 * padx;
    // An entry is emptied before its canvas is drawn into again.
    if (textCacheN > TEXT_CACHE_MAX) clearTextCache();
    const sw = Math.max(1, Math.round(w * DPR));
    const sh = Math.max(1, Math.round(h * DPR));
    const { canvas, g } = textCanvas(sw, sh);
    g.font = font;
    g.textAlign = 'left';
    g.textBaseline = 'middle';
    g.fillStyle = colour;
    g.shadowColor = colour;
    g.shadowBlur = blur;
    g.fillText(text, padx, h / 2);

    const rec = { canvas, sw, sh, tw, w, h, padx, size };
    textCache.set(key, rec);
    textCacheN++;
    return rec;
}

// Left edge of a cached text image for an anchor x.
function imageLeft(rec, x, align) {
    if (align === 'center') return x - rec.padx - rec.tw / 2;
    if (align === 'right') return x - rec.padx - rec.tw;
    return x - rec.padx;
}

export function drawGlowText(text, x, baseY, font, colour, blur, align = 'left') {
    const rec = glowText(text, font, colour, blur);
    const midY = baseY - rec.size * 0.34;
    ctx.drawImage(rec.canvas, 0, 0, rec.sw, rec.sh, imageLeft(rec, x, align), midY - rec.h / 2, rec.w, rec.h);
}

// A cached text centred on (cx, cy) and scaled about that point.
export function drawGlowTextScaled(text, cx, cy, scale, font, colour, blur) {
    const rec = glowText(text, font, colour, blur);
    const w = rec.w * scale;
    const h = rec.h * scale;
    ctx.drawImage(rec.canvas, 0, 0, rec.sw, rec.sh, cx - (rec.padx + rec.tw / 2) * scale, cy - h / 2, w, h);
}
