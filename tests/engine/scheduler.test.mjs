import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installAudio } from './fakes.mjs';

installDom();
installAudio();

const { S } = await import('../../engine/core/state.js');
const audio = await import('../../engine/audio/context.js');
const sched = await import('../../engine/audio/scheduler.js');
const music = await import('../../engine/audio/music.js');
const loader = await import('../../engine/audio/song-loader.js');

test('the scheduler hands events 0.18 s ahead, at most 80 a tick, only while playing', () => {
    mock.timers.enable({ apis: ['setInterval'] });
    audio.ensureAudio();
    const ctx = audio.ac;
    ctx.currentTime = 10;
    audio.setT0(13);
    const got = [];
    sched.setInstrument((e, when) => got.push([e.t, when]));
    const dense = Array.from({ length: 100 }, () => ({ t: -2.9 }));
    sched.setEvents([{ t: -3.0 }, { t: -2.83 }, { t: -2.82 }, ...dense]);
    S.mode = 'paused';
    sched.startScheduler();
    mock.timers.tick(30);
    assert.equal(got.length, 0, 'a paused run hands nothing over');

    S.mode = 'playing';
    sched.setEvents([{ t: -3.0 }, { t: -2.83 }, { t: -2.82 }]);
    sched.startScheduler();
    mock.timers.tick(30);
    assert.deepEqual(got, [
        [-3.0, 10],
        [-2.83, 13 - 2.83],
    ]);
    ctx.currentTime = 10.01;
    mock.timers.tick(30);
    assert.equal(got.length, 3);

    got.length = 0;
    sched.setEvents(Array.from({ length: 100 }, (_, i) => ({ t: -3 + i * 0.0001 })));
    sched.startScheduler();
    mock.timers.tick(30);
    assert.equal(got.length, 80);
    mock.timers.tick(30);
    assert.equal(got.length, 100);
    sched.stopScheduler();
    mock.timers.tick(300);
    assert.equal(got.length, 100);
    mock.timers.reset();
});

test('the music starts at t0 from its first sample, and only with decoded music', () => {
    audio.ensureAudio();
    const ctx = audio.ac;
    ctx.started.length = 0;
    loader.forgetSong();
    music.startMusic();
    assert.equal(ctx.started.length, 0);
    loader.cacheSong('a', { decoded: true });
    audio.setT0(42.2);
    music.startMusic();
    assert.deepEqual(ctx.started, [[42.2, 0]]);
    music.stopMusic();
    music.stopMusic();
});
