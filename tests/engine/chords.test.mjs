import { test } from 'node:test';
import assert from 'node:assert/strict';

const { chartNotes, markChords } = await import('../../engine/core/run.js');

const chordsOf = (chart) => {
    const notes = chartNotes(chart);
    markChords(notes);
    return notes.map((n) => n.chord);
};

test('chords group notes within 0.03 s of the group anchor, by distinct lanes', () => {
    const cases = [
        [
            'anchor rule',
            [
                [1.0, 0],
                [1.02, 1],
                [1.035, 2],
            ],
            [2, 2, 0],
        ],
        [
            'same lane is no chord',
            [
                [2, 1],
                [2, 1],
            ],
            [0, 0],
        ],
        [
            'capped at four',
            [
                [3, 0],
                [3, 1],
                [3.01, 2],
                [3.02, 3],
                [3.03, 0],
            ],
            [4, 4, 4, 4, 4],
        ],
        [
            'groups never overlap',
            [
                [1.0, 0],
                [1.02, 1],
                [1.04, 2],
                [1.06, 3],
            ],
            [2, 2, 2, 2],
        ],
        [
            'run order is kept, sorting is internal',
            [
                [5.01, 3],
                [1, 0],
                [5, 2],
            ],
            [2, 0, 2],
        ],
    ];
    for (const [name, chart, want] of cases) assert.deepEqual(chordsOf(chart), want, name);
});

test('chart notes become taps and holds; a zero-length hold is still a hold', () => {
    const [tap, hold, zero] = chartNotes([
        [12.5, 3],
        [12.5, 3, 0.8],
        [4, 1, 0],
    ]);
    assert.equal(tap.isHold, false);
    assert.equal(tap.end, undefined);
    assert.equal(hold.isHold, true);
    assert.ok(Math.abs(hold.end - 13.3) < 1e-9);
    assert.equal(zero.isHold, true);
    assert.equal(zero.end, 4);
    assert.deepEqual(chartNotes(undefined), []);
});
