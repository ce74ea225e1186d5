// The run's error list: what a press records, the figures the results show, the meter's mean,
// and the visual offset, which moves the drawing and never the judging.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

installDom();
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { SETTINGS } = await import('../../engine/core/settings.js');
const { chartNotes } = await import('../../engine/core/run.js');
const { beginRun, update } = await import('../../engine/core/flow.js');
const { installEffects } = await import('../../engine/core/effects.js');
const { hitLane } = await import('../../engine/core/judge.js');
const { HE, installHitErrors, recentMean, timingStats, resetHitErrors, recordHead } =
    await import('../../engine/core/hit-errors.js');
const { timingTexts } = await import('../../engine/core/timing-panel.js');
const { noteY } = await import('../../engine/presentation/notes.js');
const layout = await import('../../engine/presentation/layout.js');
const audio = await import('../../engine/audio/context.js');
const { stopScheduler } = await import('../../engine/audio/scheduler.js');

installEffects();
installHitErrors();

const SONG = { id: 'x', title: 'X', bpm: 120, dur: 60, beatOff: 0, charts: {} };

function start(chart) {
    S.auto = false;
    beginRun(chartNotes(chart), null, 'song', SONG);
    stopScheduler();
}

function frameAt(st) {
    audio.setT0(audio.ac.currentTime - st);
    update(1 / 60);
}

const near = (a, b, eps = 1e-9) => Math.abs(a - b) <= eps;

test('each graded head keeps its signed error, a miss none, in the order judged; a new run starts empty', () => {
    start([
        [4, 0],
        [5, 1],
        [6, 2, 0.5],
        [7, 3],
    ]);
    frameAt(3.88);
    hitLane(0, 3.88);
    hitLane(1, 5.05);
    hitLane(2, 6.18);
    frameAt(7.3);
    assert.equal(HE.n, 4);
    assert.deepEqual([...HE.t.subarray(0, 4)], [4, 5, 6, 7]);
    const errs = [...HE.err.subarray(0, 4)];
    assert.ok(near(errs[0], -0.12) && near(errs[1], 0.05) && near(errs[2], 0.18), String(errs));
    assert.ok(Number.isNaN(errs[3]), 'the missed tap has no error');
    // The hold's tail is a judgement unit but no head: five units, four entries.
    assert.equal(S.counts.perfect + S.counts.great + S.counts.good + S.counts.miss, 5);
    // The pop under a GREAT early reads EARLY, a GOOD late LATE, a PERFECT nothing.
    start([
        [1, 0],
        [2, 1],
        [3, 2],
    ]);
    assert.equal(HE.n, 0);
    frameAt(0.85);
    hitLane(0, 0.85);
    assert.equal(S.pops.at(-1).sub, 'EARLY');
    hitLane(1, 2.17);
    assert.equal(S.pops.at(-1).sub, 'LATE');
    hitLane(2, 3.02);
    assert.equal(S.pops.at(-1).text, 'PERFECT');
    assert.equal(S.pops.at(-1).sub, '');
});

test('autoplay heads are on time: error 0, neither early nor late', () => {
    S.auto = true;
    beginRun(chartNotes([[1, 0]]), null, 'song', SONG);
    stopScheduler();
    frameAt(1.013);
    assert.equal(HE.n, 1);
    assert.equal(HE.err[0], 0);
    assert.deepEqual(timingStats(), { hits: 1, mean: 0, sd: 0, early: 0, late: 0, misses: 0 });
    S.auto = false;
});

test('mean, standard deviation and early / late counts; the meter follows the latest 20 hits', () => {
    resetHitErrors(4);
    for (const [t, e] of [
        [1, -0.12],
        [2, 0.05],
        [3, null],
        [4, 0.18],
        [5, -0.03],
        [6, 0],
    ]) {
        recordHead(t, e);
    }
    const st = timingStats();
    // Errors -120, 50, 180, -30 and 0 ms: mean 16, deviations -136, 34, 164, -46, -16.
    assert.equal(st.hits, 5);
    assert.equal(st.misses, 1);
    assert.ok(near(st.mean, 16, 1e-9), String(st.mean));
    assert.ok(near(st.sd, Math.sqrt((136 ** 2 + 34 ** 2 + 164 ** 2 + 46 ** 2 + 16 ** 2) / 5), 1e-9));
    assert.deepEqual([st.early, st.late], [2, 2]);
    // More heads than slots grow the list; the meter's mean takes only the latest 20 hits.
    for (let i = 0; i < 30; i++) recordHead(10 + i, i < 10 ? -0.2 : 0.01);
    assert.equal(HE.n, 36);
    assert.ok(near(recentMean(), 0.01));
    resetHitErrors(0);
    assert.equal(recentMean(), null);
    assert.deepEqual(timingStats(), { hits: 0, mean: null, sd: null, early: 0, late: 0, misses: 0 });
});

test('the panel offers the mean as an offset change only when it is more than 10 ms off', () => {
    const stats = (mean) => ({ hits: 3, mean, sd: 5, early: 1, late: 2, misses: 0 });
    const cases = [
        [10, 0, null, ''],
        [-9.96, 0, null, ''],
        [-10.4, 0, -10, '平均偏早 10.4 ms，可将音频延迟调为 -10 ms'],
        [12.4, 0, 12, '平均偏晚 12.4 ms，可将音频延迟调为 +12 ms'],
        [-25.6, 40, 14, '平均偏早 25.6 ms，可将音频延迟调为 +14 ms'],
        // Kept in range; at the edge already, nothing to offer.
        [50, 280, 300, '平均偏晚 50.0 ms，可将音频延迟调为 +300 ms'],
        [50, 300, null, ''],
    ];
    for (const [mean, offset, to, note] of cases) {
        const t = timingTexts(stats(mean), offset);
        assert.deepEqual([t.offsetTo, t.note], [to, note], `mean ${mean} at offset ${offset}`);
    }
    const t = timingTexts(stats(-4), 0);
    assert.deepEqual([t.mean, t.sd, t.early, t.late], ['-4.0 ms', '5.0 ms', '1', '2']);
    assert.deepEqual(timingTexts({ hits: 0, mean: null, sd: null, early: 0, late: 0, misses: 2 }, 0).mean, '--');
});

test('the visual offset moves where notes are drawn, never how a press is graded', () => {
    const chart = [
        [2, 0],
        [3, 0],
        [4, 0],
        [5, 0],
    ];
    const presses = [1.93, 3.12, 4.17, 5.19];
    const grades = [];
    for (const visual of [0, 120, -250]) {
        SETTINGS.visualOffset = visual;
        start(chart);
        frameAt(1.9);
        for (const at of presses) hitLane(0, at);
        grades.push(S.notes.map((n) => n.res));
        // Drawn ahead by the offset: lower on the field by offset × pxPerSec.
        S.songTime = 1.5;
        const y = noteY(2);
        SETTINGS.visualOffset = 0;
        const plain = noteY(2);
        SETTINGS.visualOffset = visual;
        assert.ok(near(y - plain, (visual / 1000) * layout.pxPerSec, 1e-6), `offset ${visual}: ${y - plain}`);
    }
    assert.deepEqual(grades, [
        ['perfect', 'great', 'good', 'good'],
        ['perfect', 'great', 'good', 'good'],
        ['perfect', 'great', 'good', 'good'],
    ]);
    SETTINGS.visualOffset = 0;
});
