// The "3 2 1 GO" lead-in and the resume countdown after a pause.
import { ctx, W, H } from './layout.js';
import { clamp } from './draw-helpers.js';
import { S } from '../core/state.js';
import { ac } from '../audio/context.js';

const countFonts = [];
function countFont(px) {
    return (countFonts[px] ??= `900 ${px}px Orbitron, sans-serif`);
}

// What the lead-in shows at song time st, or null when nothing.
export function leadInFrame(st) {
    if (st < 0) {
        const n = Math.ceil(-st);
        if (n < 1 || n > 3) return null;
        const f = 1 - (-st - (n - 1));
        return { text: String(n), colour: '#ffffff', alpha: 1, scale: 1 + (0.35 * Math.max(0, 0.3 - f)) / 0.3 };
    }
    if (st < 0.65) return { text: 'GO', colour: '#8ef0ff', alpha: 1 - st / 0.65, scale: 1 + (0.2 * st) / 0.65 };
    return null;
}

// What the resume countdown shows with cd seconds left.
export function resumeFrame(cd) {
    const n = Math.max(1, Math.ceil(cd));
    const w = clamp(cd - (n - 1), 0, 1);
    return { text: String(n), colour: n === 1 ? '#8ef0ff' : '#ffffff', scale: 1 + 0.3 * w };
}

// Centred at (W/2, 0.44 H) in a frame scaled about that point; the caller restores it.
function beginCountFrame(scale) {
    ctx.save();
    ctx.translate(W / 2, H * 0.44);
    ctx.scale(scale, scale);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
}

function drawCountText(text, colour) {
    ctx.font = countFont(Math.round(clamp(W * 0.16, 64, 120)));
    ctx.fillStyle = colour;
    ctx.shadowColor = 'rgba(110,210,255,0.95)';
    ctx.shadowBlur = 40;
    ctx.fillText(text, 0, 0);
    ctx.shadowBlur = 0;
}

export function drawCountdown() {
    if (!ac) return;
    const f = leadInFrame(S.songTime);
    if (!f) return;
    beginCountFrame(f.scale);
    ctx.globalAlpha = f.alpha;
    drawCountText(f.text, f.colour);
    ctx.restore();
}

export function drawResumeCountdown() {
    ctx.fillStyle = 'rgba(4,6,14,0.6)';
    ctx.fillRect(0, 0, W, H);
    const f = resumeFrame(S.resumeCd);
    beginCountFrame(f.scale);
    drawCountText(f.text, f.colour);
    ctx.font = '600 12px Orbitron, sans-serif';
    ctx.fillStyle = 'rgba(150,205,255,0.75)';
    ctx.fillText('R E A D Y', 0, clamp(W * 0.095, 44, 70));
    ctx.restore();
}
