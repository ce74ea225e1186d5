import test from 'node:test';
import assert from 'node:assert/strict';
import { tapError, summarize, offsetFrom, tapTime } from '../../engine/core/calibration.js';

test('a tap is measured from its nearest beat; one more than half a beat from all is dropped', () => {
    const beats = [10, 10.5, 11, 11.5];
    const cases = [
        [10.05, 0.05],
        [10.46, -0.04],
        [11.24, 0.24],
        [11.26, -0.24],
        [9.74, null],
        [11.76, null],
    ];
    for (const [at, want] of cases) {
        const got = tapError(at, beats);
        assert.ok(want === null ? got === null : Math.abs(got - want) < 1e-9, `${at}: ${got}`);
    }
    assert.equal(tapError(10, []), null);
});

test('the summary: median of an odd and an even count, spread as the standard deviation', () => {
    assert.deepEqual(summarize([48, 52, 40, 61, 55, 45, 58, 50]), { median: 51, spread: 6 });
    assert.deepEqual(summarize([-30, 10, -12]), { median: -12, spread: 16 });
    assert.deepEqual(summarize([7, 7, 7, 7]), { median: 7, spread: 0 });
});

test('the median becomes the offset inside -300 … +300 ms', () => {
    assert.deepEqual([offsetFrom(51), offsetFrom(-420), offsetFrom(301)], [51, -300, 300]);
});

test('a tap keeps its stamp unless the stamp is from the future or more than 0.5 s old', () => {
    const now = 50;
    for (const [at, want] of [
        [49.95, 49.95],
        [49.8, 49.8],
        [49.5, 49.5],
        [49.45, 49.5],
        [30, 49.5],
        [50.2, 50],
    ]) {
        assert.ok(Math.abs(tapTime(at, now) - want) < 1e-9, `stamp ${at}: ${tapTime(at, now)}`);
    }
});
