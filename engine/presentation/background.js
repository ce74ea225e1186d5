// The dark backdrop: stretched gradient, three drifting orbs, twinkling stars, vignette.
import { ctx, W, H, sceneLayer } from './layout.js';
import { stars } from './stars.js';
import { ORB_DEF, bgSprite, vigSprite, orbSprites, sceneSprite, vignetteAt, buildStaticSprites } from './sprites.js';

// Star fill texts by alpha in thousandths; the alpha stays at most 0.46.
const starFills = [];
function starFill(a) {
    const k = Math.round(a * 1000);
    return (starFills[k] ??= `rgba(190,225,255,${(k / 1000).toFixed(3)})`);
}

// The soft layers are all smooth gradients, so they are composed at quarter size and stretched.
function composeScene(t, pulse) {
    const g = sceneSprite.getContext('2d');
    const sx = sceneSprite.width / W;
    const sy = sceneSprite.height / H;
    g.drawImage(bgSprite, 0, 0, sceneSprite.width, sceneSprite.height);

    const big = Math.max(W, H);
    g.globalAlpha = 0.17 + 0.1 * pulse;
    for (let i = 0; i < ORB_DEF.length; i++) {
        const o = ORB_DEF[i];
        const cx = W * (o.x + 0.045 * Math.sin(t * o.sp + 2.1 * i));
        const cy = H * (o.y + 0.035 * Math.cos(1.3 * t * o.sp + i));
        const R = big * o.r * (1 + 0.05 * pulse);
        g.drawImage(orbSprites[i], (cx - R) * sx, (cy - R) * sy, 2 * R * sx, 2 * R * sy);
    }
    g.globalAlpha = 1;

    g.drawImage(vigSprite, 0, 0, sceneSprite.width, sceneSprite.height);
}

// copy: the frame needs the scene in the canvas itself (a glass menu's small frame, blurred
// whole); otherwise the scene layer beneath shows it and the canvas starts clear.
export function drawBackground(t, pulse, copy = false) {
    if (!sceneSprite) buildStaticSprites();
    composeScene(t, pulse);
    if (copy || !sceneLayer) ctx.drawImage(sceneSprite, 0, 0, W, H);
    else ctx.clearRect(0, 0, W, H);

    // Small sharp squares: drawn at full size over the copy, dimmed by the vignette above them.
    for (const s of stars) {
        const a = 0.18 + 0.28 * (0.5 + 0.5 * Math.sin(t * s.sp + s.p));
        ctx.fillStyle = starFill(a * (1 - vignetteAt(s.x, s.y)));
        ctx.fillRect(s.x - s.r, s.y - s.r, 2 * s.r, 2 * s.r);
    }
}
