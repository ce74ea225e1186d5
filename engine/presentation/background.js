// The dark backdrop: stretched gradient, three drifting orbs, twinkling stars, vignette.
import { ctx, W, H } from './layout.js';
import { stars } from './stars.js';
import { ORB_DEF, bgSprite, vigSprite, orbSprites, buildStaticSprites } from './sprites.js';

// Star fill texts by alpha in thousandths; the alpha stays within [0.18, 0.46].
const starFills = [];
function starFill(a) {
    const k = Math.round(a * 1000);
    return (starFills[k] ??= `rgba(190,225,255,${(k / 1000).toFixed(3)})`);
}

export function drawBackground(t, pulse) {
    if (!bgSprite) buildStaticSprites();
    ctx.drawImage(bgSprite, 0, 0, W, H);

    const big = Math.max(W, H);
    ctx.globalAlpha = 0.17 + 0.1 * pulse;
    for (let i = 0; i < ORB_DEF.length; i++) {
        const o = ORB_DEF[i];
        const cx = W * (o.x + 0.045 * Math.sin(t * o.sp + 2.1 * i));
        const cy = H * (o.y + 0.035 * Math.cos(1.3 * t * o.sp + i));
        const R = big * o.r * (1 + 0.05 * pulse);
        ctx.drawImage(orbSprites[i], cx - R, cy - R, 2 * R, 2 * R);
    }
    ctx.globalAlpha = 1;

    for (const s of stars) {
        ctx.fillStyle = starFill(0.18 + 0.28 * (0.5 + 0.5 * Math.sin(t * s.sp + s.p)));
        ctx.fillRect(s.x - s.r, s.y - s.r, 2 * s.r, 2 * s.r);
    }

    ctx.drawImage(vigSprite, 0, 0, W, H);
}
