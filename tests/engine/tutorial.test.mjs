import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';
import { recordGraph } from './audio-graph-fake.mjs';

const IDS = [
    'homeScreen',
    'guideScreen',
    'resultScreen',
    'pauseScreen',
    'pauseBtn',
    'gradeLabel',
    'rDiff',
    'rSong',
    'retryBtn',
    'backBtn',
    'rScore',
];
const els = installDom(IDS);
const storage = installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { update, restartRun, startTutorial, finish } = await import('../../engine/core/flow.js');
const audio = await import('../../engine/audio/context.js');
const { TUT_END, TUT_STAGES, buildTutorialChart } = await import('../../engine/audio/tutorial.js');
const { SONG_LEN } = await import('../../engine/audio/tempo.js');

bindUi();

// Time, lane and hold end of every note, to the millisecond.
const CHART = [
    [7.742, 0],
    [8.71, 0],
    [9.677, 0],
    [10.645, 0],
    [11.613, 0],
    [12.581, 0],
    [13.548, 0],
    [14.516, 0],
    [15.484, 0],
    [15.968, 1],
    [16.452, 0],
    [16.935, 1],
    [17.419, 0],
    [17.903, 1],
    [18.387, 0],
    [18.871, 1],
    [19.355, 0],
    [19.839, 1],
    [20.323, 2],
    [20.806, 3],
    [21.29, 0],
    [21.774, 1],
    [22.258, 2],
    [22.742, 3],
    [23.226, 1, 24.677],
    [25.161, 0, 26.613],
    [27.097, 2, 28.548],
    [29.032, 3, 30.484],
    [30.968, 1, 31.935],
    [32.419, 0],
    [32.903, 2],
    [33.871, 3],
    [34.839, 0, 35.806],
    [36.29, 2],
    [36.774, 3],
    [37.742, 1],
];
const ms = (v) => Math.round(v * 1000) / 1000;

test('the tutorial chart is the fixed 36-note beginner chart, fresh on every call', () => {
    const notes = buildTutorialChart();
    assert.deepEqual(
        notes.map((n) => (n.isHold ? [ms(n.t), n.lane, ms(n.end)] : [ms(n.t), n.lane])),
        CHART,
    );
    for (const n of notes) {
        assert.equal(n.judged, false);
        assert.equal(n.holding, false);
        assert.equal(n.res, null);
        assert.equal('end' in n, n.isHold);
    }
    assert.equal(new Set(notes.map((n) => n.t)).size, 36, 'no two notes share a time');
    const again = buildTutorialChart();
    again[0].judged = true;
    assert.equal(buildTutorialChart()[0].judged, false);
    assert.notEqual(again[0], notes[0]);
});

test('the end time and the four steps', () => {
    assert.equal(ms(TUT_END), 39.91);
    assert.deepEqual(
        TUT_STAGES.map((s) => s.bar),
        [4, 8, 12, 16],
    );
    assert.equal(TUT_STAGES[2].title, '再学长条 Hold');
});

// Moves the audio clock in frame steps, running the per-frame update, until song time passes t.
function playUntil(t) {
    while (S.mode === 'playing' && audio.ac.currentTime - audio.t0 <= t) {
        audio.ac.currentTime += 1 / 60;
        update(1 / 60);
    }
}

test('a tutorial run: lead-in, the song scheduled, autoplay to the end, a fade and no stored result', () => {
    mock.timers.enable({ apis: ['setInterval'] });
    S.auto = true;
    startTutorial();
    const ctx = audio.ac;
    assert.equal(S.mode, 'playing');
    assert.equal(S.tut, true);
    assert.equal(S.song, null);
    assert.equal(S.runLen, SONG_LEN);
    assert.equal(S.total, 42);
    assert.equal(ms(audio.t0 - ctx.currentTime), 3);

    // The scheduler hands the song's events to the voices: a voice builds oscillators.
    const built = recordGraph(ctx);
    ctx.currentTime = audio.t0 - 0.1;
    mock.timers.tick(30);
    assert.ok(
        built.some((n) => n.kind === 'osc'),
        'the first bar sounds when its time comes near',
    );

    // Every change of the master level from here on, in order.
    const levels = [];
    const g = audio.master.gain;
    for (const name of ['cancelScheduledValues', 'setValueAtTime', 'linearRampToValueAtTime']) {
        const real = g[name];
        g[name] = (...args) => {
            levels.push([name, ...args.map(ms)]);
            return real?.apply(g, args);
        };
    }
    playUntil(TUT_END - 0.05);
    assert.equal(S.mode, 'playing', 'the ordinary end does not apply');
    playUntil(TUT_END + 0.1);
    assert.equal(S.mode, 'result');
    assert.ok(S.songTime > TUT_END && S.songTime < TUT_END + 0.02);
    assert.equal(S.score, 1000000);
    assert.equal(S.counts.perfect, 42);
    assert.equal(els.get('gradeLabel').textContent, 'TUTORIAL CLEAR');
    assert.equal(els.get('rDiff').textContent, '教学');
    assert.equal(els.get('retryBtn').textContent, '再练一次');
    assert.ok(els.get('pauseBtn').classList.contains('hidden'));
    assert.equal(els.get('backBtn').textContent, '返回主页');
    assert.equal(els.get('rSong').textContent, '');
    assert.ok(els.get('rSong').classList.contains('hidden'), 'no song line');
    const now = ms(ctx.currentTime);
    assert.deepEqual(
        levels,
        [
            ['cancelScheduledValues', now],
            ['setValueAtTime', ms(audio.MASTER_LEVEL), now],
            ['linearRampToValueAtTime', 0, ms(now + 1.0)],
        ],
        'the level is held where it stands and fades to 0 over a second',
    );
    assert.equal(storage.size, 0, 'nothing is stored');
    finish();
    assert.equal(levels.length, 3, 'a finished run is not finished again');

    // The scheduler is stopped: later ticks sound nothing more.
    const heard = built.length;
    ctx.currentTime += 5;
    mock.timers.tick(300);
    assert.equal(built.length, heard);

    // Retry: a new run with a new chart and clock origin.
    const oldNotes = S.notes;
    restartRun();
    assert.equal(S.mode, 'playing');
    assert.equal(S.tut, true);
    assert.notEqual(S.notes, oldNotes);
    assert.ok(S.notes.every((n) => !n.judged));
    assert.equal(ms(audio.t0 - ctx.currentTime), 3);
    assert.deepEqual(levels.at(-1), ['setValueAtTime', ms(audio.MASTER_LEVEL), ms(ctx.currentTime)], 'level restored');
    mock.timers.reset();
    S.auto = false;
});
