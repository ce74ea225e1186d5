import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from './fakes.mjs';

installDom(['game']);
const { S } = await import('../../engine/core/state.js');
const L = await import('../../engine/presentation/layout.js');
const { installLayout, resize } = await import('../../engine/presentation/resize.js');
const { spawnHitFx, pushHoldRing, advanceFx } = await import('../../engine/core/effects.js');

installLayout();
resize();

test('a hit bursts into a ring, particles by grade, and one pop; pops stack up to four', () => {
    const counts = {};
    for (const g of ['perfect', 'great', 'good', 'miss']) {
        S.fx = [];
        spawnHitFx(2, g);
        counts[g] = S.fx.filter((e) => e.type === 'p').length;
    }
    assert.deepEqual(counts, { perfect: 9, great: 6, good: 6, miss: 0 });
    const ring = S.fx[0];
    assert.equal(ring.x, L.fieldX + 2.5 * L.laneW);
    assert.equal(ring.color, '#ff6b6b');
    assert.equal(S.pops.length, 4);
    assert.deepEqual(
        S.pops.map((p) => p.text),
        ['PERFECT', 'GREAT', 'GOOD', 'MISS'],
    );
    const base = L.judgeY - Math.max(104, 0.9 * L.laneW);
    assert.deepEqual(
        S.pops.map((p) => p.y),
        [base - 81, base - 54, base - 27, base],
    );
    spawnHitFx(0, 'good');
    assert.equal(S.pops.length, 4);
    assert.equal(S.pops[0].text, 'GREAT', 'the oldest is dropped');
});

test('effects age every frame and are dropped when spent', () => {
    S.fx = [];
    S.pops = [];
    pushHoldRing(1, true);
    pushHoldRing(1, false);
    spawnHitFx(1, 'perfect');
    const [done, broken] = S.fx;
    assert.equal(done.max, L.laneW * 0.6);
    assert.equal(broken.color, '#ff6b6b');
    advanceFx(0.05);
    assert.ok(Math.abs(done.r - (0.2 + 0.4 * 0.6) * L.laneW) < 1e-9);
    for (let i = 0; i < 5; i++) advanceFx(0.05);
    assert.equal(S.fx.filter((e) => e.type === 'ring').length, 0, 'rings last about 0.24 s');
    assert.ok(S.fx.length > 0, 'particles outlive rings');
    assert.equal(S.pops.length, 1);
    for (let i = 0; i < 12; i++) advanceFx(0.05);
    assert.deepEqual([S.fx.length, S.pops.length], [0, 0]);
});
