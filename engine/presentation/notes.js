// Falling notes: every hold body first, then every head, each pass in run order.
import { ctx, H, DPR, laneW, fieldX, judgeY, noteH, pxPerSec } from './layout.js';
import { rr } from './draw-helpers.js';
import { S } from '../core/state.js';
import { SETTINGS } from '../core/settings.js';
import { viewTime } from '../core/view-time.js';
import { noteSprites, buildNoteSprites } from './sprites.js';
import { laneTints } from './lane-tints.js';

// Hold gradients are built once in unit space (0 → 1) and stretched by the transform at fill
// time over each body's live extent, so no gradient is allocated per note per frame.
let unitGrads = null;

function buildUnitGrads() {
    return laneTints().map((t) => {
        const body = (mid, end) => {
            const g = ctx.createLinearGradient(0, 0, 0, 1);
            g.addColorStop(0, t.body0);
            g.addColorStop(0.7, mid);
            g.addColorStop(1, end);
            return g;
        };
        const burn = ctx.createLinearGradient(0, 0, 1, 0);
        burn.addColorStop(0, t.clear);
        burn.addColorStop(0.5, t.cap);
        burn.addColorStop(1, t.clear);
        return { held: body(t.bodyMidHeld, t.bodyEndHeld), free: body(t.bodyMid, t.bodyEnd), burn };
    });
}

// Fills the current path with a unit gradient mapped onto [x0, x0 + sx] × [y0, y0 + sy].
function fillStretched(grad, x0, y0, sx, sy) {
    ctx.fillStyle = grad;
    ctx.setTransform(DPR * sx, 0, 0, DPR * sy, DPR * x0, DPR * y0);
    ctx.fill();
    ctx.setTransform(DPR, 0, 0, DPR, 0, 0);
}

export function noteY(t, vt = viewTime()) {
    return judgeY - (t - vt) * pxPerSec;
}

// Vertical extent of a hold body, or null when none of it is to be drawn. One record serves
// every call; read it before the next.
const extent = { topY: 0, botY: 0 };
export function holdExtent(n, vt = viewTime()) {
    const tailY = noteY(n.end, vt);
    if (tailY > judgeY + 12) return null;
    const botY = n.holding ? judgeY : Math.min(judgeY, noteY(n.t, vt));
    if (botY < -60) return null;
    extent.topY = Math.min(tailY, botY - 2);
    extent.botY = botY;
    return extent;
}

function drawHoldBody(n, ext, tint, grads) {
    const { topY, botY } = ext;
    const held = n.holding;
    const bh = Math.max(2, botY - topY);
    const bw = laneW * 0.5;
    const bx = fieldX + n.lane * laneW + (laneW - bw) / 2;
    const br = Math.min(7, bw / 2);

    ctx.fillStyle = held ? tint.haloHeld : tint.halo;
    rr(ctx, bx - 3, topY - 3, bw + 6, bh + 6, 9);
    ctx.fill();

    rr(ctx, bx, topY, bw, bh, br);
    fillStretched(held ? grads.held : grads.free, 0, topY, 1, botY - topY);

    ctx.strokeStyle = held ? tint.outlineHeld : tint.outline;
    ctx.lineWidth = 1;
    rr(ctx, bx + 0.5, topY + 0.5, bw - 1, Math.max(1, bh - 1), br);
    ctx.stroke();

    ctx.fillStyle = tint.cap;
    rr(ctx, bx - 5, topY - 4, bw + 10, 8, 4);
    ctx.fill();

    if (held) {
        ctx.beginPath();
        ctx.rect(bx - 8, judgeY - 2, bw + 16, 4);
        fillStretched(grads.burn, bx - 8, 0, bw + 16, 1);
    }
}

function drawChordHead(n, y, sp, tint) {
    const hx = fieldX + n.lane * laneW + 7;
    const hw = laneW - 14;
    const hh = noteH;

    ctx.shadowColor = 'rgba(255,255,255,0.95)';
    ctx.shadowBlur = 10 + 4 * n.chord;
    ctx.drawImage(sp.canvas, hx - sp.pad, y - hh / 2 - sp.pad, sp.w, sp.h);
    ctx.shadowBlur = 0;

    ctx.strokeStyle = 'rgba(255,255,255,0.92)';
    ctx.lineWidth = 1.7;
    rr(ctx, hx - 1.6, y - hh / 2 - 1.6, hw + 3.2, hh + 3.2, Math.min(9, hh * 0.45));
    ctx.stroke();

    ctx.strokeStyle = tint.chordInner;
    ctx.lineWidth = 1;
    rr(ctx, hx + 2.4, y - hh / 2 + 2.4, hw - 4.8, hh - 4.8, Math.min(6, hh * 0.32));
    ctx.stroke();

    // Exclamation mark: bar, gap and dot centred together on the head.
    const exW = Math.max(2.6, hh * 0.2);
    const exH = hh * 0.42;
    const dotR = exW * 0.78;
    const gap = exW * 0.34;
    const top = y - (exH + gap + 2 * dotR) / 2;
    const cx = hx + hw / 2;
    ctx.fillStyle = 'rgba(255,255,255,0.97)';
    ctx.shadowColor = 'rgba(0,0,0,0.55)';
    ctx.shadowBlur = 3;
    rr(ctx, cx - exW / 2, top, exW, exH, exW / 2);
    ctx.fill();
    ctx.beginPath();
    ctx.arc(cx, top + exH + gap + dotR, dotR, 0, Math.PI * 2);
    ctx.fill();
    ctx.shadowBlur = 0;
}

export function drawNotes() {
    if (noteSprites.length === 0) buildNoteSprites();
    unitGrads ??= buildUnitGrads();
    const tints = laneTints();
    const notes = S.notes;
    const vt = viewTime();

    for (const n of notes) {
        if (!n.isHold || n.judged) continue;
        const ext = holdExtent(n, vt);
        if (ext) drawHoldBody(n, ext, tints[n.lane], unitGrads[n.lane]);
    }

    const hint = SETTINGS.chordHint;
    for (const n of notes) {
        if (n.judged || n.holding) continue;
        const y = noteY(n.t, vt);
        if (y < -70 || y > H + 70) continue;
        const sp = noteSprites[n.lane];
        if (hint && n.chord >= 2) drawChordHead(n, y, sp, tints[n.lane]);
        else ctx.drawImage(sp.canvas, fieldX + n.lane * laneW + 7 - sp.pad, y - noteH / 2 - sp.pad, sp.w, sp.h);
    }
}
