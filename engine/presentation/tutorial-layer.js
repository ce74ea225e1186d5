// The tutorial's teaching layer over the playfield: step cards and the next-note highlight.
import { S } from '../core/state.js';
import { BAR } from '../audio/tempo.js';
import { TUT_STAGES } from '../audio/tutorial.js';
import { ctx, W, H, fieldX, laneW, judgeY } from './layout.js';
import { LANE_COLORS, clamp, rgba, rr } from './draw-helpers.js';

const CARD_IN = 0.6;
const CARD_FULL = 2.5;
const CARD_OUT = 3.6;
const CARD_H = 100;
const BEAM_AHEAD = 1.9;
const BEAM_IN = 0.5;
const BEAM_AFTER = 0.4;
const BEAM_H = 420;
const HOLD_HINT_AHEAD = 1.3;
const SANS = '"Noto Sans SC", sans-serif';

// The card's opacity at lt seconds from its step's bar, 0 outside its window.
function cardAlpha(lt) {
    if (lt < -CARD_IN || lt > CARD_OUT) return 0;
    if (lt < 0) return 1 + lt / CARD_IN;
    return Math.min(1, (CARD_OUT - lt) / (CARD_OUT - CARD_FULL));
}

// The highlight's opacity for a note dt seconds ahead, 0 outside its window.
function beamFade(dt) {
    if (dt < -BEAM_AFTER || dt > BEAM_AHEAD) return 0;
    const fade = clamp((BEAM_AHEAD - dt) / BEAM_IN, 0, 1);
    return dt < 0 ? fade * clamp(1 + dt / BEAM_AFTER, 0, 1) : fade;
}

function drawCard(i, alpha) {
    const stage = TUT_STAGES[i];
    const titleFont = `700 ${Math.round(clamp(W * 0.052, 21, 28))}px ${SANS}`;
    const descFont = `400 ${Math.round(clamp(W * 0.035, 12, 15))}px ${SANS}`;
    ctx.font = titleFont;
    const tw = ctx.measureText(stage.title).width;
    ctx.font = descFont;
    const dw = ctx.measureText(stage.desc).width;
    const cw = Math.min(W - 24, Math.max(tw, dw) + 64);
    const cy0 = 0.3 * H;
    const x = (W - cw) / 2;
    const y = cy0 - 54;

    ctx.save();
    ctx.globalAlpha = alpha;
    ctx.fillStyle = 'rgba(6,10,22,0.56)';
    rr(ctx, x, y, cw, CARD_H, 18);
    ctx.fill();
    ctx.strokeStyle = 'rgba(120,200,255,0.16)';
    ctx.lineWidth = 1;
    rr(ctx, x + 0.5, y + 0.5, cw - 1, CARD_H - 1, 18);
    ctx.stroke();

    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.font = '600 10px Orbitron, sans-serif';
    ctx.fillStyle = 'rgba(140,210,255,0.82)';
    ctx.fillText(`STEP ${i + 1} / ${TUT_STAGES.length}`, W / 2, cy0 - 32);
    ctx.font = titleFont;
    ctx.fillStyle = '#f2f9ff';
    ctx.shadowColor = 'rgba(110,200,255,0.85)';
    ctx.shadowBlur = 26;
    ctx.fillText(stage.title, W / 2, cy0 + 1);
    ctx.shadowBlur = 0;
    ctx.font = descFont;
    ctx.fillStyle = 'rgba(198,220,248,0.86)';
    ctx.fillText(stage.desc, W / 2, cy0 + 30);
    ctx.restore();
}

function drawHighlight(n, fade) {
    const c = LANE_COLORS[n.lane];
    const lx = fieldX + n.lane * laneW;
    const pulse = 0.5 + 0.5 * Math.sin(6 * (performance.now() / 1000));
    ctx.save();
    const beam = ctx.createLinearGradient(0, judgeY - BEAM_H, 0, judgeY);
    beam.addColorStop(0, rgba(c, 0));
    beam.addColorStop(1, rgba(c, 0.18 * fade));
    ctx.fillStyle = beam;
    ctx.fillRect(lx + 3, judgeY - BEAM_H, laneW - 6, BEAM_H);

    ctx.globalAlpha = fade;
    ctx.strokeStyle = rgba(c, 0.55 + 0.35 * pulse);
    ctx.lineWidth = 2;
    ctx.shadowColor = c;
    ctx.shadowBlur = 20;
    rr(ctx, lx + 6, judgeY + 8, laneW - 12, 34, 9);
    ctx.stroke();
    ctx.shadowBlur = 0;

    if (n.isHold && n.t - S.songTime < HOLD_HINT_AHEAD) {
        ctx.font = `600 11px ${SANS}`;
        ctx.fillStyle = rgba(c, 0.95);
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        ctx.fillText('按住不放', lx + laneW / 2, judgeY - 30);
    }
    ctx.restore();
}

export function drawTutorial() {
    const st = S.songTime;
    TUT_STAGES.forEach((stage, i) => {
        const alpha = cardAlpha(st - stage.bar * BAR);
        if (alpha > 0) drawCard(i, alpha);
    });
    // A note being held is past: the highlight already points at the one after it.
    const next = S.notes.find((n) => !n.judged && !n.holding);
    if (!next) return;
    const fade = beamFade(next.t - st);
    if (fade > 0) drawHighlight(next, fade);
}
