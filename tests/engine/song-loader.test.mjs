import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installAudio, tick } from './fakes.mjs';

const els = installDom(['playBtn']);
let decodeFails = false;
installAudio({ decode: (bytes) => (decodeFails ? Promise.reject(new Error('bad')) : Promise.resolve({ bytes })) });

const audio = await import('../../engine/audio/context.js');
const L = await import('../../engine/audio/song-loader.js');
const { VIEW, sel } = await import('../../engine/library/sort.js');
const { installSelect } = await import('../../engine/library/select.js');

// The select screen decides the play button from the loader's reports.
installSelect({ play: () => {}, back: () => {} });

// fetch answers are released by hand, so the order of arrivals is the test's choice.
let pending = [];
globalThis.fetch = (url, opts) =>
    new Promise((resolve) => {
        pending.push({ url, opts, resolve });
    });
const answer = (i, status = 200) =>
    pending[i].resolve({ ok: status === 200, status, arrayBuffer: async () => `bytes of ${pending[i].url}` });

const A = { id: 'a', audio: 'audio/a.mp3' };
const B = { id: 'b', audio: 'audio/b.mp3' };

beforeEach(() => {
    pending = [];
    decodeFails = false;
    L.forgetSong();
    audio.ensureAudio();
    VIEW.length = 0;
    VIEW.push(A, B);
    sel.idx = 0;
});

function load(song) {
    const calls = [];
    L.preloadSong(song, (err, buf) => calls.push([err, buf]));
    return calls;
}

test('a load fetches with force-cache, decodes, caches and readies the button', async () => {
    const calls = load(A);
    assert.equal(pending[0].opts.cache, 'force-cache');
    assert.equal(els.get('playBtn').textContent, '音频加载中…');
    assert.equal(els.get('playBtn').disabled, true);
    answer(0);
    await tick();
    assert.deepEqual(calls, [[null, { bytes: 'bytes of audio/a.mp3' }]]);
    assert.equal(L.songBufKey, 'a');
    assert.equal(els.get('playBtn').textContent, '开始游玩');
    assert.equal(els.get('playBtn').disabled, false);

    const again = load(A);
    assert.equal(pending.length, 1, 'the cached song makes no request');
    assert.deepEqual(again, [[null, L.songBuf]]);
});

test('the four error kinds', async () => {
    audio.closeAudio();
    assert.deepEqual(load(A), [['noctx', undefined]]);
    audio.ensureAudio();

    assert.deepEqual(load({ id: 'c', audio: '' }), [['nodata', undefined]]);
    assert.equal(L.loadState.err, true);
    assert.equal(els.get('playBtn').textContent, '音频加载失败 · 重试');

    const fetched = load(A);
    answer(0, 404);
    await tick();
    assert.deepEqual(fetched, [['fetch', undefined]]);

    decodeFails = true;
    const decoded = load(A);
    answer(1);
    await tick();
    assert.deepEqual(decoded, [['decode', undefined]]);
    assert.equal(L.songBuf, null);
    assert.equal(L.loadState.err, true);
});

test('a newer request replaces an older one in flight; the cache empties at once', async () => {
    const a = load(A);
    await tick();
    answer(0);
    await tick();
    assert.equal(L.songBufKey, 'a');

    L.forgetSong();
    const a2 = load(A);
    sel.idx = 1;
    const b = load(B);
    assert.equal(L.songBuf, null);
    answer(2);
    answer(1);
    await tick();
    assert.deepEqual(a2, [], 'the replaced result calls nobody');
    assert.equal(b.length, 1);
    assert.equal(L.songBufKey, 'b');
    assert.equal(a.length, 1);

    // A switch to another song empties a filled cache before anything new arrives.
    load(A);
    assert.equal(L.songBuf, null);
    assert.equal(L.songBufKey, null);
});

test('two requests for the same song both complete; a ready button only for the cursor song', async () => {
    sel.idx = 1;
    const first = load(A);
    const second = load(A);
    answer(0);
    answer(1);
    await tick();
    assert.equal(first.length, 1);
    assert.equal(second.length, 1);
    assert.equal(els.get('playBtn').textContent, '音频加载中…', 'cursor is on another song');
});

test('the graph: levels, compressor and a fresh context after closing', () => {
    const first = audio.ac;
    assert.equal(audio.master.gain.value, 0.82);
    assert.equal(audio.hitBus.gain.value, 1);
    const comp = audio.master.connected[0];
    assert.deepEqual(
        [comp.threshold.value, comp.knee.value, comp.ratio.value, comp.attack.value, comp.release.value],
        [-13, 14, 4, 0.004, 0.2],
    );
    assert.equal(audio.noiseBuf.length, 16000);
    audio.master.gain.value = 0;
    audio.ensureAudio();
    assert.equal(audio.master.gain.value, 0.82, 'ensureAudio restores the master level');
    audio.closeAudio();
    assert.equal(first.state, 'closed');
    assert.equal(audio.ac, null);
    assert.equal(audio.hitBus, null);
    audio.ensureAudio();
    assert.notEqual(audio.ac, first);
    assert.ok(audio.hitBus);
});

test('makeIR decays to silence and fades in over its first 300 frames', () => {
    const ir = audio.makeIR(2.0);
    assert.equal(ir.numberOfChannels, 2);
    assert.equal(ir.length, 16000);
    const d = ir.getChannelData(1);
    assert.equal(Math.abs(d[0]), 0);
    assert.ok(Math.abs(d[150]) <= 0.5);
    assert.ok(d.slice(15000).every((v) => Math.abs(v) < Math.pow(1000 / 16000, 2.7) + 1e-6));
});
