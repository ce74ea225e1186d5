import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow } from './draw-env.mjs';
import { canvases, opsOf } from './fake-canvas.mjs';
import { glowText, drawGlowText, textCacheSize } from '../../engine/presentation/glow-text.js';

const FONT = '700 20px Rajdhani, Noto Sans SC, sans-serif';

test('a glowing text is rendered once with its padding and size, then reused', () => {
    useWindow(1280, 720);
    const a = glowText('1234', FONT, '#eaf7ff', 14);
    assert.equal(glowText('1234', FONT, '#eaf7ff', 14), a);
    assert.notEqual(glowText('1234', FONT, '#cfe9ff', 14), a, 'colour is part of the key');
    assert.notEqual(glowText('1234', FONT, '#eaf7ff', 10), a, 'blur is part of the key');

    // The fake measures 0.5 × size per glyph: 4 glyphs at 20 px are 40 px wide.
    assert.equal(a.tw, 40);
    assert.equal(a.padx, 20);
    assert.equal(a.w, 80);
    assert.equal(a.h, 20 * 1.5 + 40);
    assert.equal(a.size, 20);
    // At pixel ratio 1 the image is the text's own size, in the top-left of its canvas.
    assert.deepEqual([a.sw, a.sh], [80, 70]);
    assert.ok(a.canvas.width >= 80 && a.canvas.height >= 70);
    const txt = opsOf(a.canvas.ctx, 'fillText').at(-1);
    assert.deepEqual(txt.args, ['1234', 20, a.h / 2]);
    assert.equal(txt.shadowBlur, 14);
    assert.equal(txt.shadowColor, '#eaf7ff');
    assert.equal(txt.textBaseline, 'middle');

    assert.equal(glowText('x', 'bold serif', '#fff', 0).size, 16, 'no px size falls back to 16');
});

test('the cache never holds more than 91 images and empties at a resize', () => {
    useWindow(1280, 720);
    const sizes = [];
    const made = [];
    for (let i = 0; i < 200; i++) {
        // Two sizes, so some spares are too small for the next text.
        glowText(String(i), i % 3 ? FONT : '700 44px Rajdhani, Noto Sans SC, sans-serif', '#fff', 10);
        sizes.push(textCacheSize());
        made.push(canvases.length);
    }
    assert.equal(Math.max(...sizes), 91);
    assert.equal(sizes[90], 91);
    assert.equal(sizes[91], 1);
    // Emptied entries hand their canvases on: the second batch of 91 texts makes no canvas.
    assert.equal(made[181], made[90]);
    assert.ok(made[199] - made[0] <= 91, 'no more canvases than the cache holds');
    useWindow(1280, 720);
    assert.equal(textCacheSize(), 0);
});

test('drawGlowText anchors the image by its left edge, centre or right edge', () => {
    const ctx = useWindow(1280, 720);
    const rec = glowText('AB', FONT, '#fff', 4); // tw 20, padx 10
    const midY = 100 - 20 * 0.34;
    for (const [align, left] of [
        [undefined, 50 - 10],
        ['center', 50 - 10 - 10],
        ['right', 50 - 10 - 20],
    ]) {
        ctx.ops.length = 0;
        drawGlowText('AB', 50, 100, FONT, '#fff', 4, align);
        const [img] = opsOf(ctx, 'drawImage');
        assert.deepEqual(
            img.args,
            [rec.canvas, 0, 0, rec.sw, rec.sh, left, midY - rec.h / 2, rec.w, rec.h],
            String(align),
        );
    }
});
