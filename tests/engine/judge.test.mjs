import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

installDom();
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { chartNotes } = await import('../../engine/core/run.js');
const { beginRun, update } = await import('../../engine/core/flow.js');
const { installEffects } = await import('../../engine/core/effects.js');
const { hitLane, releaseLane } = await import('../../engine/core/judge.js');
const audio = await import('../../engine/audio/context.js');
const { stopScheduler } = await import('../../engine/audio/scheduler.js');

installEffects();

const SONG = { id: 'x', title: 'X', bpm: 120, dur: 60, beatOff: 0, charts: {} };

function start(chart, song = SONG) {
    S.auto = false;
    beginRun(chartNotes(chart), null, 'song', song);
}

// Moves the audio clock so that the next frame reads song time st.
function frameAt(st, dt = 1 / 60) {
    audio.setT0(audio.ac.currentTime - st);
    update(dt);
}

function pressAt(lane, st) {
    S.songTime = st;
    hitLane(lane);
}

beforeEach(() => {
    S.auto = false;
});

test('a press is graded by its distance to the note, the same early and late', () => {
    const cases = [
        [0.0, 'perfect'],
        [0.1, 'perfect'],
        [0.15, 'great'],
        [0.2, 'good'],
        [-0.1, 'perfect'],
        [-0.15, 'great'],
        [-0.2, 'good'],
        [0.21, null],
        [-0.21, null],
    ];
    for (const [offset, grade] of cases) {
        start([[5, 1]]);
        pressAt(1, 5 + offset);
        const n = S.notes[0];
        assert.equal(n.res, grade, `offset ${offset}`);
        assert.equal(judgedCountOf(), grade ? 1 : 0, `offset ${offset}`);
        // An early or empty press costs nothing: the combo is untouched.
        if (!grade) assert.equal(S.counts.miss, 0);
    }
});

function judgedCountOf() {
    return S.counts.perfect + S.counts.great + S.counts.good + S.counts.miss;
}

test('a press takes the nearest open note of its lane; on a tie the earlier in the list', () => {
    start([
        [2.0, 0],
        [2.12, 0],
    ]);
    pressAt(0, 2.07);
    assert.deepEqual(
        S.notes.map((n) => n.judged),
        [false, true],
    );

    // Listed later-first on purpose: the list order, not time order, breaks the tie.
    start([
        [2.12, 0],
        [2.0, 0],
    ]);
    pressAt(0, 2.06);
    assert.deepEqual(
        S.notes.map((n) => n.judged),
        [true, false],
    );

    // Halfway between 0.015 and 0.215 the floats differ in the last bit; still a tie.
    start([
        [0.015, 2],
        [0.215, 2],
    ]);
    pressAt(2, 0.115);
    assert.deepEqual(
        S.notes.map((n) => n.judged),
        [true, false],
    );

    start([[2.0, 1]]);
    pressAt(0, 2.0);
    assert.equal(S.notes[0].judged, false, 'another lane is not touched');
});

test('scores round half up over all units of the chart', () => {
    const taps = Array.from({ length: 100 }, (_, i) => [1 + i, i % 4]);
    start(taps);
    S.notes.forEach((n) => pressAt(n.lane, n.t));
    assert.equal(S.score, 1000000);

    start(taps);
    S.notes.forEach((n, i) => pressAt(n.lane, n.t + (i === 50 ? 0.12 : 0)));
    assert.equal(S.score, 997500);

    start([
        [1, 0],
        [2, 0],
        [3, 0],
    ]);
    pressAt(0, 1);
    pressAt(0, 2.18);
    frameAt(3.3);
    assert.equal(S.weight, 1.5);
    assert.equal(S.score, 500000);
    assert.equal(S.combo, 0);
    assert.equal(S.maxCombo, 2);

    // A tap and a hold are 3 units: one good is 166,666.67, rounded to 166,667.
    start([
        [1, 0],
        [2, 0, 0.5],
    ]);
    pressAt(0, 1.2);
    assert.equal(S.score, 166667);
});

test('an unpressed tap is missed on the first frame more than 0.20 s past it', () => {
    start([[1, 2]]);
    frameAt(1.2);
    assert.equal(S.notes[0].judged, false);
    frameAt(1.21);
    assert.equal(S.notes[0].res, 'miss');
    assert.equal(S.counts.miss, 1);
    assert.deepEqual(
        S.fx.filter((e) => e.type === 'ring').map((e) => e.color),
        ['#ff6b6b'],
    );
    assert.deepEqual(
        S.pops.map((p) => p.text),
        ['MISS'],
    );
});

test('holds: head grade plus a perfect tail, release tolerance, missed heads', () => {
    start([[1, 0, 1.0]]);
    pressAt(0, 1.12);
    assert.equal(S.notes[0].holding, true);
    frameAt(2.0);
    assert.deepEqual(S.counts, { perfect: 1, great: 1, good: 0, miss: 0 });
    assert.equal(S.weight, 1.75);
    assert.equal(S.maxCombo, 2);
    assert.equal(S.notes[0].res, 'perfect');

    start([[1, 0, 1.0]]);
    pressAt(0, 1);
    S.songTime = 2 - 0.15;
    releaseLane(0);
    assert.equal(S.notes[0].res, 'miss', 'released 0.15 s early breaks');
    assert.equal(S.combo, 0);

    start([[1, 0, 1.0]]);
    pressAt(0, 1);
    S.songTime = 2 - 0.13;
    releaseLane(0);
    assert.equal(S.notes[0].holding, true, 'released 0.13 s early still holds');
    frameAt(2.0);
    assert.equal(S.notes[0].res, 'perfect');

    // Shorter than the tolerance: every release after the head is inside it.
    start([[1, 0, 0.1]]);
    pressAt(0, 1.0);
    releaseLane(0);
    assert.equal(S.notes[0].holding, true);
    frameAt(1.1);
    assert.equal(S.counts.perfect, 2);

    start([[1, 0, 1.0]]);
    frameAt(1.3);
    assert.equal(S.counts.miss, 2, 'a missed head loses its tail with it');
    assert.equal(S.total, 2);
});

test('autoplay hits every head perfect when its time comes and ignores the player', () => {
    start([
        [1, 0],
        [1.5, 1, 0.5],
        [3, 2],
    ]);
    S.auto = true;
    pressAt(2, 3);
    assert.equal(S.notes[2].judged, false, 'manual presses are not judged');
    frameAt(0.99);
    assert.equal(S.notes[0].judged, false);
    frameAt(1.0);
    assert.equal(S.notes[0].res, 'perfect');
    frameAt(1.6);
    assert.equal(S.notes[1].holding, true);
    S.songTime = 1.6;
    releaseLane(1);
    assert.equal(S.notes[1].holding, true, 'a release never breaks a hold');
    frameAt(2.0);
    // A skip far ahead hits every passed head at once.
    frameAt(30);
    assert.deepEqual(S.counts, { perfect: 4, great: 0, good: 0, miss: 0 });
    assert.equal(S.score, 1000000);
    assert.deepEqual(S.press, [false, false, false, false]);
});

test('the run ends 1.2 s after its length, not at its last note', () => {
    start([[40, 0]]);
    frameAt(61.2);
    assert.equal(S.mode, 'playing');
    assert.equal(S.finished, false);
    frameAt(61.21);
    assert.equal(S.mode, 'result');
    assert.equal(S.finished, true);

    start(undefined);
    assert.equal(S.total, 0);
    frameAt(61.21);
    assert.equal(S.score, 0);
    assert.equal(S.mode, 'result');
});

test('beginRun starts the clock 2.2 s ahead for a song and 3.0 s for the synthesised song', () => {
    audio.ac.currentTime = 100;
    start([[1, 0]]);
    update(0);
    assert.ok(Math.abs(S.songTime + 2.2) < 1e-9);
    beginRun([], [], 'tutorial', null);
    update(0);
    assert.ok(Math.abs(S.songTime + 3.0) < 1e-9);
    assert.equal(S.runLen.toFixed(3), '81.290');
    assert.equal(S.tut, true);
    stopScheduler();
    S.tut = false;
});
