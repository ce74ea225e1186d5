import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

const els = installDom(['pauseScreen', 'pauseBtn', 'resultScreen']);
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { chartNotes } = await import('../../engine/core/run.js');
const { beginRun, update, restartRun, quitRun } = await import('../../engine/core/flow.js');
const { hitLane, releaseLane } = await import('../../engine/core/judge.js');
const P = await import('../../engine/core/pause.js');
const audio = await import('../../engine/audio/context.js');

bindUi();
P.installPause({ restart: restartRun, quit: quitRun });
const shown = (id) => !els.get(id).classList.contains('hidden');
const SONG = { id: 's', title: 'S', bpm: 120, dur: 60, charts: {} };

function playingAt(st, chart = [[5, 0, 2]]) {
    S.auto = false;
    beginRun(chartNotes(chart), null, 'song', SONG);
    audio.setT0(audio.ac.currentTime - st);
    update(0.016);
}

test('pause, Esc twice, and a resume countdown measured in frames', () => {
    playingAt(4);
    const ctx = audio.ac;
    P.togglePause();
    assert.equal(S.mode, 'paused');
    assert.equal(ctx.state, 'suspended');
    assert.ok(shown('pauseScreen'));
    assert.ok(!shown('pauseBtn'));

    P.togglePause();
    assert.equal(S.resumeCd, 3);
    assert.ok(!shown('pauseScreen'));
    P.togglePause();
    assert.equal(S.resumeCd, 0);
    assert.ok(shown('pauseScreen'), 'Esc in the countdown returns to the pause screen');

    P.resumeGame();
    // Frames of 1/32 s, exact in binary: the 96th frame ends the three seconds.
    for (let i = 0; i < 95; i++) update(1 / 32);
    assert.equal(S.mode, 'paused');
    assert.equal(ctx.state, 'suspended');
    update(1 / 32);
    assert.equal(S.mode, 'playing');
    assert.equal(ctx.state, 'running');
    assert.ok(shown('pauseBtn'));
    assert.ok(Math.abs(S.songTime - 4) < 1e-9, 'the suspended clock did not move');
});

test('a hidden page pauses a run in play, and only then', () => {
    const hidden = () => {
        document.visibilityState = 'hidden';
        document.listeners.visibilitychange.forEach((fn) => fn());
        document.visibilityState = 'visible';
    };
    playingAt(4);
    hidden();
    assert.equal(S.mode, 'paused');
    assert.equal(S.resumeCd, 0);
    P.resumeGame();
    hidden();
    assert.equal(S.resumeCd, 3, 'a running countdown is not touched');
    S.mode = 'result';
    hidden();
    assert.equal(S.mode, 'result');
});

test('letting go of a held lane while paused still breaks the hold', () => {
    playingAt(5);
    S.press[0] = true;
    hitLane(0);
    assert.equal(S.notes[0].holding, true);
    P.togglePause();
    releaseLane(0);
    assert.equal(S.notes[0].res, 'miss');
    assert.equal(S.counts.miss, 1);
});

test('a pause while the resume is still on its way stops the clock once it is done', async () => {
    playingAt(4);
    const ctx = audio.ac;
    P.togglePause();
    // As in the browser: the resume takes a while, and a suspend meanwhile does nothing.
    let done;
    ctx.resume = () => new Promise((r) => (done = r)).then(() => (ctx.state = 'running'));
    const suspend = ctx.suspend;
    ctx.suspend = () => (ctx.state === 'running' ? suspend() : Promise.resolve());
    P.resumeGame();
    for (let i = 0; i < 96; i++) update(1 / 32);
    assert.equal(S.mode, 'playing');
    P.togglePause();
    assert.equal(S.mode, 'paused');
    done();
    await new Promise((r) => setImmediate(r));
    assert.equal(ctx.state, 'suspended', 'the clock stays stopped under the pause card');
});
