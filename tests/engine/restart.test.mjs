import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

installDom(['selectScreen', 'toast', 'pauseBtn']);
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { setPage } = await import('../../engine/core/page.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { restartRun } = await import('../../engine/core/flow.js');
const { SONGS } = await import('../../engine/library/catalog.js');
const audio = await import('../../engine/audio/context.js');
const loader = await import('../../engine/audio/song-loader.js');

bindUi();
const first = {
    id: 'first',
    title: 'First',
    bpm: 150,
    dur: 90,
    beatOff: 0.2,
    charts: {
        hard: [
            [1, 0],
            [2, 1, 0.5],
        ],
    },
};
SONGS.push(first);
audio.ensureAudio();
loader.cacheSong('first', { decoded: true });

test('restart without a song: nothing on the hub, the first catalogue song on a pack page', () => {
    Object.assign(S, { mode: 'result', song: null, tut: false, diff: 'hard' });
    setPage({ id: 'app_17knc8yw5v7', hub: true });
    restartRun();
    assert.equal(S.mode, 'result');

    setPage({ id: 'app_17kncpv7haq', hub: false });
    restartRun();
    assert.equal(S.mode, 'playing');
    assert.equal(S.song, first);
    assert.deepEqual([S.total, S.beat, S.beatOff, S.runLen], [3, 0.4, 0.2, 90]);
});

test('restart of a song whose music left the cache returns to select with a toast', () => {
    loader.forgetSong();
    S.mode = 'result';
    restartRun();
    assert.equal(S.mode, 'select');
    assert.equal(document.getElementById('toast').textContent, '音频还没准备好，请稍后再试');
});
