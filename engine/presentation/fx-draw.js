// Rings, sparks and judgement pop texts.
import { ctx, W } from './layout.js';
import { clamp } from './draw-helpers.js';
import { S } from '../core/state.js';
import { SETTINGS } from '../core/settings.js';
import { fxGlow, buildStaticSprites } from './sprites.js';
import { drawGlowTextScaled, glowFont } from './glow-text.js';

function drawRing(e) {
    const l = Math.max(0, e.life);
    ctx.globalAlpha = l * 0.6;
    ctx.strokeStyle = e.color;
    ctx.lineWidth = 1.8 + 1.6 * l;
    ctx.beginPath();
    ctx.ellipse(e.x, e.y, e.r, Math.max(2, e.r * 0.4), 0, 0, Math.PI * 2);
    ctx.stroke();
}

function drawParticle(e) {
    const l = Math.max(0, e.life);
    const R = e.size * Math.max(0.2, l) * 3.4;
    ctx.globalAlpha = l;
    const glow = fxGlow.get(e.color);
    if (glow) {
        ctx.drawImage(glow, e.x - R, e.y - R, 2 * R, 2 * R);
    } else {
        ctx.fillStyle = e.color;
        ctx.fillRect(e.x - R / 2, e.y - R / 2, R, R);
    }
}

export function popScale(life) {
    const age = 1 - life;
    return 1 + 0.3 * Math.max(0, 1 - age / 0.14);
}

export function popAlpha(life) {
    const age = 1 - life;
    return clamp(age < 0.07 ? age / 0.07 : Math.min(1, life / 0.35), 0, 1);
}

export function drawFx() {
    if (fxGlow.size === 0) buildStaticSprites();
    for (const e of S.fx) {
        if (e.type === 'ring') drawRing(e);
        else drawParticle(e);
    }
    const px = Math.round(clamp(W * 0.034, 18, 26));
    const font = glowFont(px);
    for (const p of S.pops) {
        ctx.globalAlpha = popAlpha(p.life);
        drawGlowTextScaled(p.text, W / 2, p.y, popScale(p.life), font, p.color, 18);
    }
    // EARLY / LATE under the newest pop only: older pops stand 27 px apart, too close for it.
    const last = S.pops[S.pops.length - 1];
    if (SETTINGS.earlyLate && last && last.sub) {
        const subPx = Math.round(px * 0.5);
        const scale = popScale(last.life);
        ctx.globalAlpha = popAlpha(last.life);
        drawGlowTextScaled(last.sub, W / 2, last.y + px * 0.85 * scale, scale, glowFont(subPx), last.color, 10);
    }
    ctx.globalAlpha = 1;
}
