// The judgement line, breathing with the beat, and the four key caps under it.
import { ctx, laneW, fieldX, fieldW, judgeY } from './layout.js';
import { rr } from './draw-helpers.js';
import { S } from '../core/state.js';
import { laneLabels } from '../core/keys.js';
import { laneTints } from './lane-tints.js';

const KEY_FONT = '700 13px Rajdhani, Noto Sans SC, sans-serif';

// The stroke gradient spans the field, so it is rebuilt only when the field moves.
let lineGrad = null;
let lineGradX = NaN;
let lineGradW = NaN;

function judgeLineGradient() {
    if (lineGrad && lineGradX === fieldX && lineGradW === fieldW) return lineGrad;
    lineGrad = ctx.createLinearGradient(fieldX, 0, fieldX + fieldW, 0);
    lineGrad.addColorStop(0, 'rgba(90,180,255,0)');
    lineGrad.addColorStop(0.18, 'rgba(140,215,255,0.5)');
    lineGrad.addColorStop(0.5, 'rgba(240,251,255,1)');
    lineGrad.addColorStop(0.82, 'rgba(140,215,255,0.5)');
    lineGrad.addColorStop(1, 'rgba(90,180,255,0)');
    lineGradX = fieldX;
    lineGradW = fieldW;
    return lineGrad;
}

function drawKeyCap(i, label, tint) {
    const pressed = S.press[i];
    rr(ctx, fieldX + i * laneW + 7, judgeY + 9, laneW - 14, 32, 8);
    if (pressed) {
        ctx.fillStyle = tint.keyFillHeld;
        ctx.shadowColor = tint.c;
        ctx.shadowBlur = 24;
        ctx.fill();
        ctx.shadowBlur = 0;
    } else {
        ctx.fillStyle = tint.keyFill;
        ctx.fill();
    }
    ctx.strokeStyle = pressed ? tint.keyEdgeHeld : tint.keyEdge;
    ctx.lineWidth = 1;
    ctx.stroke();
    ctx.fillStyle = pressed ? '#04060f' : 'rgba(180,210,255,0.5)';
    ctx.fillText(label, fieldX + i * laneW + laneW / 2, judgeY + 25.5);
}

export function drawJudgeLine(pulse) {
    ctx.beginPath();
    ctx.moveTo(fieldX, judgeY);
    ctx.lineTo(fieldX + fieldW, judgeY);
    ctx.lineWidth = 2 + 1.4 * pulse;
    ctx.shadowColor = 'rgba(150,220,255,0.85)';
    ctx.shadowBlur = 14 + 12 * pulse;
    ctx.strokeStyle = judgeLineGradient();
    ctx.stroke();
    ctx.shadowBlur = 0;

    const labels = laneLabels();
    const tints = laneTints();
    ctx.font = KEY_FONT;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    for (let i = 0; i < 4; i++) drawKeyCap(i, labels[i], tints[i]);
}
