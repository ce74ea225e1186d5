import test from 'node:test';
import assert from 'node:assert/strict';
import { contextTimeAt } from '../../engine/audio/clock.js';

// A context whose true time is `(page ms) / 1000 + 5`: currentTime in 10 ms steps behind it,
// the output pairing 35 ms behind and smooth, as a running browser reports them. The pairing
// is taken a moment after the caller read its page clock.
function steppingContext() {
    const ctx = { state: 'running', now: 0 };
    const truth = (ms) => ms / 1000 + 5;
    Object.defineProperty(ctx, 'currentTime', { get: () => Math.floor(truth(ctx.now) * 100) / 100 });
    ctx.getOutputTimestamp = () => ({ contextTime: truth(ctx.now + 0.1) - 0.035, performanceTime: ctx.now + 0.1 });
    return { ctx, truth };
}

test('the clock follows the fresh edge of the steps, at any page time', () => {
    const { ctx, truth } = steppingContext();
    // Frames 16.7 ms apart read the clock; their phase against the 10 ms steps wanders.
    for (let ms = 1000; ms < 2000; ms += 16.7) {
        ctx.now = ms;
        contextTimeAt(ctx, ms, () => ms);
    }
    ctx.now = 2003.3;
    for (const back of [0, 7, 30, 90]) {
        const got = contextTimeAt(ctx, ctx.now - back, () => ctx.now);
        assert.ok(
            Math.abs(got - truth(ctx.now - back)) < 0.0005,
            `${back} ms back: off by ${got - truth(ctx.now - back)}`,
        );
    }
});

test('without a usable pairing the reading and the page clock are paired; a stopped clock stands', () => {
    const { ctx } = steppingContext();
    ctx.now = 1234;
    const read = ctx.currentTime;
    const cases = [
        ['no output pairing', { getOutputTimestamp: undefined }, read - 0.02],
        [
            'a pairing that has not started',
            { getOutputTimestamp: () => ({ contextTime: 0, performanceTime: 0 }) },
            read - 0.02,
        ],
        [
            'a pairing from before a suspend',
            { getOutputTimestamp: () => ({ contextTime: 4, performanceTime: 1000 }) },
            read - 0.02,
        ],
        ['a suspended context', { state: 'suspended' }, read],
    ];
    for (const [name, change, expected] of cases) {
        const c = Object.create(ctx, Object.getOwnPropertyDescriptors(change));
        assert.ok(Math.abs(contextTimeAt(c, 1214, () => 1234) - expected) < 1e-9, name);
    }
});

test('a new context or a changed output path measures the trail afresh', () => {
    const a = steppingContext();
    a.ctx.now = 1000;
    contextTimeAt(a.ctx, 1000, () => 1000);
    // The second context's output trails by 200 ms (a wireless headset).
    const b = steppingContext();
    b.ctx.getOutputTimestamp = () => ({ contextTime: b.truth(b.ctx.now) - 0.2, performanceTime: b.ctx.now });
    let got;
    for (let ms = 1000; ms < 1500; ms += 16.7) {
        b.ctx.now = ms;
        got = contextTimeAt(b.ctx, ms - 20, () => ms);
    }
    assert.ok(Math.abs(got - b.truth(b.ctx.now - 20)) < 0.001, `off by ${got - b.truth(b.ctx.now - 20)}`);
});

test('one reading held up on a busy machine keeps the trail; a shorter output path is followed', () => {
    const settle = (s, latency) => {
        s.ctx.getOutputTimestamp = () => ({
            contextTime: s.truth(s.ctx.now) - latency,
            performanceTime: s.ctx.now,
        });
        for (let ms = 1000; ms < 2000; ms += 16.7) {
            s.ctx.now = ms;
            contextTimeAt(s.ctx, ms, () => ms);
        }
    };
    // Read 5 ms after a step: the gap alone falls 5 ms short of the edge.
    const offBy = (s) => {
        s.ctx.now = 2005;
        return contextTimeAt(s.ctx, 2005, () => 2005) - s.truth(2005);
    };

    const busy = steppingContext();
    settle(busy, 0.035);
    // The page clock read 80 ms after the context's.
    busy.ctx.now = 1999;
    contextTimeAt(busy.ctx, 1999, () => 2079);
    const held = offBy(busy);
    assert.ok(Math.abs(held) < 0.0005, `after a held-up reading: off by ${held}`);

    // From a wireless headset's 200 ms to the speakers' 35.
    const shorter = steppingContext();
    settle(shorter, 0.2);
    settle(shorter, 0.035);
    const moved = offBy(shorter);
    assert.ok(Math.abs(moved) < 0.0005, `after the path shortened: off by ${moved}`);
});
