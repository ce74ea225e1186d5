// Bundled into the bench page: the engine's own layout, sprites and drawing, and each
// full-window layer as one call. The layers the backdrop drew one by one before it was composed
// at quarter size are drawn here the same way from the engine's sprites, for comparison.
import { ctx, W, H, bindCanvas } from '../../engine/presentation/layout.js';
import { resize } from '../../engine/presentation/resize.js';
import { S } from '../../engine/core/state.js';
import { stars } from '../../engine/presentation/stars.js';
import { ORB_DEF, bgSprite, vigSprite, orbSprites } from '../../engine/presentation/sprites.js';
import { drawBackground } from '../../engine/presentation/background.js';
import { drawField } from '../../engine/presentation/field.js';
import { render } from '../../engine/presentation/frame.js';

const T = 12.3;
const PULSE = 0.5;

function orbs() {
    const big = Math.max(W, H);
    ctx.globalAlpha = 0.17 + 0.1 * PULSE;
    for (let i = 0; i < ORB_DEF.length; i++) {
        const o = ORB_DEF[i];
        const cx = W * (o.x + 0.045 * Math.sin(T * o.sp + 2.1 * i));
        const cy = H * (o.y + 0.035 * Math.cos(1.3 * T * o.sp + i));
        const R = big * o.r * (1 + 0.05 * PULSE);
        ctx.drawImage(orbSprites[i], cx - R, cy - R, 2 * R, 2 * R);
    }
    ctx.globalAlpha = 1;
}

function starsFull() {
    for (const s of stars) {
        ctx.fillStyle = `rgba(190,225,255,${(0.18 + 0.28 * (0.5 + 0.5 * Math.sin(T * s.sp + s.p))).toFixed(3)})`;
        ctx.fillRect(s.x - s.r, s.y - s.r, 2 * s.r, 2 * s.r);
    }
}

const inMode = (mode, fn) => () => {
    S.mode = mode;
    fn();
};

window.bench = {
    start() {
        bindCanvas();
        resize();
        S.mode = 'select';
    },
    // Flushes the canvas's recorded drawing, so a timing includes its raster.
    flush: () => ctx.getImageData(0, 0, 1, 1),
    layers: {
        'before: background image': () => ctx.drawImage(bgSprite, 0, 0, W, H),
        'before: three orbs': orbs,
        'before: star field': starsFull,
        'before: vignette': () => ctx.drawImage(vigSprite, 0, 0, W, H),
        'before: the four, in turn': () => {
            ctx.drawImage(bgSprite, 0, 0, W, H);
            orbs();
            starsFull();
            ctx.drawImage(vigSprite, 0, 0, W, H);
        },
        'now: backdrop (composed at quarter size, one copy, stars)': () => drawBackground(T, PULSE),
        'field sprite': inMode('select', () => drawField(PULSE)),
        'now: whole frame, song select (small, blurred, veiled, one copy)': inMode('select', render),
        'now: whole frame, a run with no notes': inMode('playing', render),
    },
};
