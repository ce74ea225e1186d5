import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from './fakes.mjs';

installDom(['game']);

const L = await import('../../engine/presentation/layout.js');
const { installLayout, resize } = await import('../../engine/presentation/resize.js');
const { S } = await import('../../engine/core/state.js');
const { Q, sampleFrame } = await import('../../engine/presentation/quality.js');
const { stars } = await import('../../engine/presentation/stars.js');
const { step } = await import('../../engine/presentation/frame.js');
const { beatPulse } = await import('../../engine/presentation/beat.js');

installLayout();

function sizeTo(w, h, dpr = 1) {
    Object.assign(window, { innerWidth: w, innerHeight: h, devicePixelRatio: dpr });
    resize();
}

const near = (a, b, msg) => assert.ok(Math.abs(a - b) < 0.01, `${msg}: ${a} vs ${b}`);

test('layout values for the window sizes of the game', () => {
    S.speed = 1;
    sizeTo(1280, 720);
    near(L.laneW, 126, 'laneW');
    near(L.fieldW, 504, 'fieldW');
    near(L.fieldX, 388, 'fieldX');
    near(L.judgeY, 590.4, 'judgeY');
    near(L.noteH, 21.42, 'noteH');
    near(L.approach, 1.55, 'approach');
    near(L.pxPerSec, 438.97, 'pxPerSec');

    sizeTo(390, 844);
    near(L.laneW, 72.15, 'portrait laneW');
    near(L.fieldX, 50.7, 'portrait fieldX');
    near(L.judgeY, 717.4, 'portrait judgeY');
    near(L.noteH, 12.27, 'portrait noteH');

    sizeTo(281, 600);
    assert.equal(L.laneW, 52);
    sizeTo(200, 600);
    assert.equal(L.fieldX, -4, 'a field wider than the window starts left of it');
    sizeTo(682, 600);
    assert.equal(L.laneW, 126);
});

test('speed scales the approach time; the canvas follows the capped pixel ratio', () => {
    sizeTo(1280, 720);
    const base = L.pxPerSec;
    for (const [speed, approach] of [
        [2, 0.775],
        [0.5, 3.1],
    ]) {
        S.speed = speed;
        L.computeLayout();
        near(L.approach, approach, `approach at ${speed}`);
        near(L.pxPerSec, base * speed, `pxPerSec at ${speed}`);
    }
    S.speed = 1;
    sizeTo(1000, 500, 0.5);
    assert.equal(L.DPR, 1, 'a ratio below 1 still gives 1');
    sizeTo(1000, 500, 3);
    assert.equal(L.DPR, 1.6);
    assert.equal(L.canvas.width, 1600);
    assert.equal(L.canvas.height, 800);
    assert.equal(L.canvas.style.width, '1000px');
    assert.equal(stars.length, 64);
});

test('frame steps: the first only marks, fast callbacks are skipped, long gaps capped', () => {
    assert.equal(step(1000), null, 'first callback');
    assert.equal(step(1010), null, '10 ms later');
    const dt = step(1016.7);
    near(dt, 0.0167, 'measured from the last processed frame, not the skipped one');
    const before = Q.n;
    assert.equal(step(6016.7), 0.05, 'several seconds hidden advance 50 ms');
    assert.equal(Q.n, before, 'and are left out of the quality sample');
});

test('slow samples lower the quality one level at a time, down to 0', () => {
    sizeTo(1280, 720, 2);
    Q.n = 0;
    Q.acc = 0;
    // Through the frame loop's step, which resizes when the level drops; the first, long gap
    // is no sample.
    let ts = 1e5;
    const slowSample = () => {
        step((ts += 1000));
        for (let i = 0; i < 50; i++) step((ts += 26));
    };
    slowSample();
    assert.equal(Q.level, 1);
    near(Q.avg, 26, 'avg');
    assert.equal(L.DPR, 1.2);
    assert.equal(stars.length, 64);
    slowSample();
    assert.equal(Q.level, 0);
    assert.equal(L.DPR, 1);
    assert.equal(stars.length, 30);
    slowSample();
    assert.equal(Q.level, 0);
    for (let i = 0; i < 50; i++) sampleFrame(0.016);
    assert.equal(Q.level, 0, 'never raised again');
});

test('beat pulse: lead-in constant, 1 on a beat, periodic', () => {
    S.beat = 0.5;
    S.beatOff = 0.1;
    assert.equal(beatPulse(-0.01), 0.3);
    assert.equal(beatPulse(-50), 0.3);
    assert.equal(beatPulse(0.1), 1);
    assert.equal(beatPulse(2.1), 1);
    near(beatPulse(0.3), beatPulse(0.8), 'st and st + b');
    near(beatPulse(0.0999), Math.exp(-3.6 * 0.9998), 'just before a beat');
});
