// The four-lane field, beat and bar lines, and the glow over pressed lanes.
import { ctx, H, laneW, fieldX, fieldW, judgeY, pxPerSec } from './layout.js';
import { S, DEFAULT_BEAT } from '../core/state.js';
import { viewTime } from '../core/view-time.js';
import { fieldSprite, laneGlowSprites, buildFieldSprite, buildLaneGlowSprites } from './sprites.js';

const BAR_FILL = 'rgba(150,200,255,0.1)';
const BEAT_FILL = 'rgba(150,200,255,0.045)';

function inRun() {
    return S.mode === 'playing' || S.mode === 'paused';
}

// Calls fn(y, isBar) for every beat whose line lies within [-20, judgeY], and never for more
// beats than those rows hold: a tiny beat or a huge offset must not stall the frame.
export function forEachBeatLine(fn) {
    const bb = S.beat || DEFAULT_BEAT;
    const off = S.beatOff || 0;
    const st = viewTime();
    const first = Math.ceil((st - off) / bb) - 1;
    const last = Math.floor((st - off + (judgeY + 20) / pxPerSec) / bb) + 1;
    const count = Math.min(last - first, judgeY + 20);
    for (let i = 0; i <= count; i++) {
        const b = first + i;
        const y = judgeY - (off + b * bb - st) * pxPerSec;
        if (y >= -20 && y <= judgeY) fn(y, ((b % 4) + 4) % 4 === 0);
    }
}

function drawBeatLine(y, isBar) {
    ctx.fillStyle = isBar ? BAR_FILL : BEAT_FILL;
    ctx.fillRect(fieldX + 3, y, fieldW - 6, 1);
}

export function drawField(pulse) {
    if (!fieldSprite) buildFieldSprite();
    ctx.globalAlpha = S.mode === 'home' || S.mode === 'guide' ? 0.45 : 1;
    ctx.drawImage(fieldSprite, fieldX, 0, fieldW, H);
    ctx.globalAlpha = 1;
    if (!inRun()) return;

    forEachBeatLine(drawBeatLine);

    if (S.mode !== 'playing') return;
    if (laneGlowSprites.length === 0) buildLaneGlowSprites();
    for (let p = 0; p < 4; p++) {
        if (S.press[p]) ctx.drawImage(laneGlowSprites[p], fieldX + p * laneW + 2, judgeY - 340, laneW - 4, 380);
    }
}
