import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState } from './draw-env.mjs';
import { opsOf } from './fake-canvas.mjs';
import { leadInFrame, resumeFrame, drawCountdown, drawResumeCountdown } from '../../engine/presentation/countdown.js';

const near = (a, b) => Math.abs(a - b) < 1e-9;

test('start countdown: digits pop in and settle, GO fades out while growing', () => {
    // song time → [text, scale, alpha]; null when nothing shows
    for (const [st, want] of [
        [-3.2, null],
        [-3.0, ['3', 1.35, 1]],
        [-2.9, ['3', 1 + (0.35 * 0.2) / 0.3, 1]],
        [-2.2, ['3', 1, 1]],
        [-1.95, ['2', 1 + (0.35 * 0.25) / 0.3, 1]],
        [-1.5, ['2', 1, 1]],
        [-0.3, ['1', 1, 1]],
        [0, ['GO', 1, 1]],
        [0.325, ['GO', 1.1, 0.5]],
        [0.65, null],
    ]) {
        const f = leadInFrame(st);
        if (!want) {
            assert.equal(f, null, `st ${st}`);
            continue;
        }
        assert.equal(f.text, want[0], `st ${st}`);
        assert.ok(near(f.scale, want[1]), `scale at st ${st}: ${f.scale}`);
        assert.ok(near(f.alpha, want[2]), `alpha at st ${st}`);
        assert.equal(f.colour, f.text === 'GO' ? '#8ef0ff' : '#ffffff');
    }
});

test('resume countdown: each digit shrinks from 1.3× over its second, the last one cyan', () => {
    for (const [cd, text, scale, colour] of [
        [3.0, '3', 1.3, '#ffffff'],
        [2.5, '3', 1.15, '#ffffff'],
        [2.0, '2', 1.3, '#ffffff'],
        [0.4, '1', 1.12, '#8ef0ff'],
        [0.0, '1', 1.0, '#8ef0ff'],
    ]) {
        const f = resumeFrame(cd);
        assert.equal(f.text, text, `cd ${cd}`);
        assert.ok(near(f.scale, scale), `scale at cd ${cd}`);
        assert.equal(f.colour, colour);
    }
});

test('the resume countdown veils the canvas and draws the digit scaled about its centre', () => {
    const ctx = useWindow(1280, 720);
    runState({ mode: 'paused', resumeCd: 2.5 });
    drawResumeCountdown();
    const [veil] = opsOf(ctx, 'fillRect');
    assert.deepEqual(veil.args, [0, 0, 1280, 720]);
    assert.equal(veil.fillStyle, 'rgba(4,6,14,0.6)');
    assert.deepEqual(opsOf(ctx, 'translate')[0].args, [640, 720 * 0.44]);
    assert.ok(near(opsOf(ctx, 'scale')[0].args[0], 1.15));
    const [digit, ready] = opsOf(ctx, 'fillText');
    assert.equal(digit.args[0], '3');
    assert.equal(digit.shadowBlur, 40);
    assert.equal(digit.font, '900 120px Orbitron, sans-serif');
    assert.equal(ready.shadowBlur, 0);
    assert.equal(opsOf(ctx, 'save').length, opsOf(ctx, 'restore').length);
});

test('no start countdown is drawn before an audio context exists', () => {
    const ctx = useWindow(1280, 720);
    runState({ songTime: -1.5 });
    drawCountdown();
    assert.equal(ctx.ops.length, 0);
});
