import test, { mock } from 'node:test';
import assert from 'node:assert/strict';
import { installAudio } from './fakes.mjs';

const made = installAudio();
const audio = await import('../../engine/audio/context.js');

// Frames are drawn by hand: each call runs the callbacks waiting for the next frame.
let waiting = [];
globalThis.requestAnimationFrame = (cb) => waiting.push(cb);
function drawFrame() {
    const due = waiting;
    waiting = [];
    for (const cb of due) cb(0);
    mock.timers.tick(0);
}

// The reverb path of the current graph: revSend → convolver → return → master.
function reverbPath() {
    const [conv] = audio.revSend.connected;
    const [ret] = conv.connected;
    return { conv, ret };
}

test.beforeEach(() => {
    waiting = [];
    mock.timers.enable({ apis: ['setTimeout'] });
    audio.closeAudio();
});
test.afterEach(() => mock.timers.reset());

test('the convolver is wired at once and gets its impulse response two frames later', () => {
    audio.initAudio();
    const { conv, ret } = reverbPath();
    assert.equal(ret.gain.value, 0.5);
    assert.deepEqual(ret.connected, [audio.master]);
    assert.equal(conv.buffer, null, 'nothing heavy in the frame of the click');
    drawFrame();
    assert.equal(conv.buffer, null, 'the response is made in one task, handed over in the next');
    drawFrame();
    const ir = conv.buffer;
    assert.equal(ir.numberOfChannels, 2);
    assert.equal(ir.length, 2 * made.at(-1).sampleRate);
    assert.ok(ir.getChannelData(0).some((v) => v !== 0));
    drawFrame();
    mock.timers.tick(200);
    assert.equal(conv.buffer, ir, 'set once: the fallback timers find the work done');
});

test('a page that draws no frames gets its reverb from the timers', () => {
    globalThis.requestAnimationFrame = () => {};
    try {
        audio.initAudio();
        const { conv } = reverbPath();
        mock.timers.tick(99);
        mock.timers.tick(1);
        assert.equal(conv.buffer, null);
        mock.timers.tick(100);
        assert.equal(conv.buffer.numberOfChannels, 2);
    } finally {
        globalThis.requestAnimationFrame = (cb) => waiting.push(cb);
    }
});

test('a context closed before its reverb is filled leaves the work to the one after it', () => {
    for (const closeAfterFrames of [0, 1]) {
        audio.initAudio();
        const old = reverbPath().conv;
        for (let i = 0; i < closeAfterFrames; i++) drawFrame();
        audio.closeAudio();
        audio.ensureAudio();
        const fresh = reverbPath().conv;
        drawFrame();
        drawFrame();
        drawFrame();
        assert.equal(old.buffer, null, `closed after ${closeAfterFrames} frames: no work for a closed context`);
        assert.equal(fresh.buffer.numberOfChannels, 2, 'the new context has its reverb');
        audio.closeAudio();
    }
});

test('the audio output is warmed only while the page has no context', () => {
    const asked = [];
    Object.defineProperty(globalThis, 'navigator', {
        value: { mediaDevices: { enumerateDevices: () => (asked.push(1), Promise.reject(new Error('denied'))) } },
        configurable: true,
    });
    audio.warmAudioOutput();
    assert.equal(asked.length, 1);
    audio.initAudio();
    audio.warmAudioOutput();
    assert.equal(asked.length, 1, 'a page with a context has nothing to warm');
    Object.defineProperty(globalThis, 'navigator', { value: {}, configurable: true });
    audio.closeAudio();
    assert.doesNotThrow(() => audio.warmAudioOutput(), 'a browser without the device list');
});
