// Workshop trial play: its refusals, the temporary song entry, the cache under __ws, the way back.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

const els = installDom([
    'wsHint',
    'wsInfo',
    'wsScreen',
    'transScreen',
    'transTitle',
    'transSinger',
    'transCharter',
    'transCount',
]);
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const loader = await import('../../engine/audio/song-loader.js');
const { WS, wsClearAll } = await import('../../engine/workshop/state.js');
const { wsTrialSong } = await import('../../engine/workshop/trial.js');
const { wsTrial, wsReenter } = await import('../../engine/core/flow.js');

bindUi();
const hint = () => els.get('wsHint').textContent;

test('trial refuses without music, then without notes, and changes nothing', () => {
    wsClearAll();
    S.mode = 'workshop';
    wsTrial();
    assert.equal(hint(), '先导入音乐再试玩');
    WS.buf = { duration: 10 };
    wsTrial();
    assert.equal(hint(), '还没有音符，先摆几个再试玩');
    assert.equal(S.mode, 'workshop');
    assert.ok(!S.wsTrial);
});

test('the temporary song: defaults for empty texts, BPM not clamped, one chart for three keys', () => {
    wsClearAll();
    Object.assign(WS, { songTitle: '', singer: '', charter: '', bpm: 500, off: 'x', dur: 42 });
    WS.notes = [
        { t: 1, l: 2, h: 0 },
        { t: 2, l: 0, h: 0.5 },
    ];
    const song = wsTrialSong();
    assert.deepEqual(
        { ...song, charts: undefined },
        {
            id: '__ws',
            title: '自制谱面',
            singer: '未知',
            charter: '未知',
            bpm: 500,
            dur: 42,
            beatOff: 0,
            lv: { easy: 1, normal: 1, hard: 1 },
            charts: undefined,
        },
    );
    assert.deepEqual(song.charts.normal, [
        [1, 2],
        [2, 0, 0.5],
    ]);
    assert.equal(song.charts.easy, song.charts.hard);
    assert.equal('audio' in song, false);
});

test('a trial caches the music under __ws, shows the loading screen; the return restores the workshop', () => {
    mock.timers.enable({ apis: ['setTimeout', 'setInterval'] });
    wsClearAll();
    const buf = { duration: 12 };
    Object.assign(WS, { buf, dur: 12, songTitle: '试', singer: '' });
    WS.notes = [{ t: 1, l: 1, h: 0 }];
    WS.drag = WS.notes[0];
    S.mode = 'workshop';
    wsTrial();
    assert.equal(S.mode, 'trans');
    assert.equal(S.wsTrial, true);
    assert.equal(S.diff, 'normal');
    assert.equal(WS.drag, null, 'hold drawing ended');
    assert.equal(loader.songBuf, buf);
    assert.equal(loader.songBufKey, '__ws');
    assert.deepEqual([els.get('transTitle').textContent, els.get('transSinger').textContent], ['试', '未知']);
    wsReenter();
    assert.equal(S.mode, 'workshop');
    assert.equal(S.wsTrial, false);
    assert.equal(els.get('wsScreen').classList.contains('hidden'), false);
    assert.equal(els.get('transScreen').classList.contains('hidden'), true);
    mock.timers.reset();
});
