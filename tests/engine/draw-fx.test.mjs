import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState } from './draw-env.mjs';
import { opsOf } from './fake-canvas.mjs';
import { drawFx, popScale, popAlpha } from '../../engine/presentation/fx-draw.js';
import { fxGlow } from '../../engine/presentation/sprites.js';
import { glowText, glowFont } from '../../engine/presentation/glow-text.js';

const near = (a, b) => Math.abs(a - b) < 1e-9;

test('pop scale and alpha over its life', () => {
    // life → [scale, alpha]
    for (const [life, scale, alpha] of [
        [1, 1.3, 0],
        [0.965, 1.3 - (0.3 * 0.035) / 0.14, 0.5],
        [0.93, 1 + 0.3 * 0.5, 1],
        [0.86, 1, 1],
        [0.35, 1, 1],
        [0.175, 1, 0.5],
        [0, 1, 0],
        [-0.1, 1, 0],
    ]) {
        assert.ok(near(popScale(life), scale), `scale at life ${life}`);
        assert.ok(near(popAlpha(life), alpha), `alpha at life ${life}`);
    }
});

test('a pop is its cached glowing text centred on (W/2, y) under its scale', () => {
    const ctx = useWindow(1280, 720);
    runState({ mode: 'result', pops: [{ text: 'PERFECT', color: '#8ef0ff', life: 0.93, y: 400 }] });
    drawFx();
    const rec = glowText('PERFECT', glowFont(26), '#8ef0ff', 18);
    const [img] = opsOf(ctx, 'drawImage');
    const s = 1.15;
    assert.equal(img.args[0], rec.canvas);
    const [dx, dy, dw, dh] = img.args.slice(5);
    assert.deepEqual(img.args.slice(1, 5), [0, 0, rec.sw, rec.sh]);
    assert.ok(near(dx + dw / 2, 640));
    assert.ok(near(dy + dh / 2, 400));
    assert.ok(near(dw, rec.w * s) && near(dh, rec.h * s));
    assert.ok(near(img.globalAlpha, 1));
    assert.equal(ctx.globalAlpha, 1);
});

test('rings are flattened ellipses fading with life; sparks copy their colour glow', () => {
    const ctx = useWindow(1280, 720);
    runState({
        fx: [
            { type: 'ring', x: 100, y: 590, r: 30, max: 70, life: 0.5, color: '#ff6b6b' },
            { type: 'ring', x: 100, y: 590, r: 3, max: 70, life: -0.1, color: '#ff6b6b' },
            { type: 'p', x: 50, y: 60, vx: 0, vy: 0, life: 0.5, color: '#42e8ff', size: 2 },
            { type: 'p', x: 50, y: 60, vx: 0, vy: 0, life: 0.1, color: '#123456', size: 2 },
        ],
    });
    drawFx();
    const [e1, e2] = opsOf(ctx, 'ellipse');
    assert.deepEqual(e1.args, [100, 590, 30, 12, 0, 0, Math.PI * 2]);
    assert.equal(e2.args[3], 2, 'vertical radius never below 2');
    const [s1, s2] = opsOf(ctx, 'stroke');
    assert.ok(near(s1.globalAlpha, 0.3) && near(s1.lineWidth, 2.6));
    assert.equal(s2.globalAlpha, 0);

    // Spark with a glow sprite: the sprite over a square of side 2R, R = size × life × 3.4.
    const [glow] = opsOf(ctx, 'drawImage');
    assert.equal(glow.args[0], fxGlow.get('#42e8ff'));
    const R = 2 * 0.5 * 3.4;
    assert.ok(near(glow.args[1], 50 - R) && near(glow.args[3], 2 * R));
    assert.equal(glow.globalAlpha, 0.5);
    // Without a sprite for the colour: a plain square of side R, life floored at 0.2 for the size.
    const [sq] = opsOf(ctx, 'fillRect');
    const r2 = 2 * 0.2 * 3.4;
    assert.ok(near(sq.args[2], r2) && near(sq.args[0], 50 - r2 / 2));
    assert.equal(sq.fillStyle, '#123456');
});

test('sparks have glow sprites for the four lane colours and the miss colour', () => {
    useWindow(1280, 720);
    assert.deepEqual([...fxGlow.keys()].sort(), ['#42e8ff', '#9d7bff', '#ff5fc8', '#ff6b6b', '#ffcf4d']);
});
