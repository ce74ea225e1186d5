// Workshop music loading: the bytes kept are a copy, the last decode to finish wins, a failure
// keeps the music already loaded, and the chart and position stay.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installAudio, tick } from './fakes.mjs';

const els = installDom(['wsHint', 'wsInfo', 'wsAudioName']);
// Each decode waits for the test to settle it; decoding consumes (detaches) the bytes it is given.
const pending = [];
installAudio({
    decode: (bytes) =>
        new Promise((resolve, reject) => {
            const size = bytes.byteLength;
            structuredClone(bytes, { transfer: [bytes] });
            pending.push({
                ok: (dur) => resolve({ duration: dur, getChannelData: () => new Float32Array(size) }),
                fail: () => reject(new Error('bad')),
            });
        }),
});

const { WS, wsClearAll } = await import('../../engine/workshop/state.js');
const { wsLoadAudio } = await import('../../engine/workshop/audio.js');

const file = (name, bytes, type = '') => ({
    name,
    type,
    arrayBuffer: () => Promise.resolve(new Uint8Array(bytes).buffer),
});
const hint = () => els.get('wsHint').textContent;
// Reading, copying and asking the music's length each take a task before decoding starts, and
// the peaks may take more after it: a few tasks for `ready` to become true, on a busy machine.
const settle = async (ready) => {
    for (let i = 0; i < 100 && !ready(); i++) await tick();
};
const decodesAsked = async (n) => {
    await settle(() => pending.length >= n);
    assert.equal(pending.length, n);
};

test('the last decode to finish wins; the kept bytes survive decoding; notes and position stay', async () => {
    wsClearAll();
    WS.notes = [{ t: 1, l: 0, h: 0 }];
    WS.t = 3;
    wsLoadAudio(file('a.ogg', [1, 2, 3], 'audio/ogg'));
    wsLoadAudio(file('b.wav', [4, 5]));
    await decodesAsked(2);
    pending[1].ok(20);
    await settle(() => WS.name !== '');
    assert.equal(WS.name, 'b.wav');
    assert.equal(WS.mime, '', 'no reported type');
    pending[0].ok(61.26);
    await settle(() => WS.name !== 'b.wav');
    assert.deepEqual([WS.name, WS.mime, WS.dur], ['a.ogg', 'audio/ogg', 61.26], 'finished last, so it wins');
    assert.deepEqual([...new Uint8Array(WS.raw)], [1, 2, 3], 'the copy outlives the consumed bytes');
    assert.equal(els.get('wsAudioName').textContent, 'a.ogg · 61.3s');
    assert.equal(hint(), '音乐已导入，可以开始摆音符了');
    assert.equal(WS.peakN, 2600);
    assert.deepEqual([WS.notes.length, WS.t], [1, 3]);

    wsLoadAudio(file('broken.mp3', [9]));
    await decodesAsked(3);
    pending[2].fail();
    await settle(() => hint() !== '音乐已导入，可以开始摆音符了');
    assert.equal(hint(), '音频解码失败，换个 mp3 / ogg / wav 试试');
    assert.equal(WS.name, 'a.ogg', 'the previous music stays');
});

test('a file that cannot be read changes nothing and says nothing', async () => {
    wsClearAll();
    els.get('wsHint').textContent = '';
    wsLoadAudio({ name: 'x', type: '', arrayBuffer: () => Promise.reject(new Error('gone')) });
    await tick();
    await tick();
    assert.equal(hint(), '');
    assert.equal(WS.buf, null);
});
