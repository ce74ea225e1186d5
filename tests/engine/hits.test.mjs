import test, { mock } from 'node:test';
import assert from 'node:assert/strict';
import { installAudioFake } from './audio-fake.mjs';
import { SETTINGS } from '../../engine/core/settings.js';
import { initAudio, closeAudio, ac, hitBus, revSend } from '../../engine/audio/context.js';
import { setHitSources, installHitSounds, playHit, retriesSpent, HIT_SET } from '../../engine/audio/hits.js';

const audio = installAudioFake();
const SAMPLES = ['phigros', 'air', 'ice', 'skeai', 'milthm'];
setHitSources(Object.fromEntries(SAMPLES.map((k) => [k, btoa(k)])));
installHitSounds();

const sources = () => ac.nodes.filter((n) => n.kind === 'source');
// One tick per retry period, so timers set by a retry fire in the next step.
function advance(ms) {
    for (let t = 0; t < ms; t += 110) mock.timers.tick(110);
}

function freshContext() {
    closeAudio();
    audio.pending.length = 0;
    initAudio();
}

test.beforeEach(() => {
    SETTINGS.hitVol = 1;
    SETTINGS.hitSet = 'air';
    mock.timers.enable({ apis: ['setTimeout'] });
});
test.afterEach(() => mock.timers.reset());

test('a hit at full volume with air goes to hitBus at 0.95 x 1.45 and sends 0.08 to the reverb', async () => {
    freshContext();
    await audio.finishDecoding();
    playHit('great');
    const [src] = sources();
    assert.ok(src.started);
    assert.deepEqual(src.buffer, { decoded: 'air' });
    assert.ok(src.playbackRate.value >= 0.985 && src.playbackRate.value < 1.015);
    const gain = src.connected[0];
    assert.ok(Math.abs(gain.gain.value - 1.3775) < 1e-9);
    assert.equal(gain.connected[0], hitBus);
    const send = gain.connected[1];
    assert.equal(send.gain.value, 0.08);
    assert.deepEqual(send.connected, [revSend]);
    src.onended();
    assert.deepEqual([src.connected, gain.connected], [[], []], 'source and gain disconnected');
});

test('silent settings make no nodes; a sample the page lacks falls back to phigros', async () => {
    freshContext();
    await audio.finishDecoding();
    const before = ac.nodes.length;
    SETTINGS.hitVol = 0;
    playHit('perfect');
    SETTINGS.hitVol = 0.001;
    playHit('perfect');
    SETTINGS.hitVol = 1;
    SETTINGS.hitSet = 'none';
    playHit('perfect');
    assert.equal(ac.nodes.length, before);
    SETTINGS.hitSet = 'drum';
    playHit('good');
    assert.deepEqual(sources()[0].buffer, { decoded: 'phigros' });
});

test('a hit before decoding is retried every 110 ms, four times at most, then dropped', async () => {
    freshContext();
    playHit('perfect');
    assert.equal(retriesSpent(), 1);
    advance(330);
    assert.equal(retriesSpent(), 4);
    // Hits arriving meanwhile share the spent allowance and are dropped at once.
    playHit('perfect');
    advance(330);
    assert.equal(sources().length, 0);
    await audio.finishDecoding();
    advance(1100);
    assert.equal(sources().length, 0, 'nothing left pending after the allowance is spent');
    playHit('perfect');
    assert.equal(sources().length, 1);
    assert.equal(retriesSpent(), 0);
});

test('a retry that finds its sample decoded plays late and resets the allowance', async () => {
    freshContext();
    playHit('perfect');
    mock.timers.tick(110);
    assert.equal(retriesSpent(), 2);
    await audio.finishDecoding();
    mock.timers.tick(110);
    assert.equal(sources().length, 1);
    assert.equal(retriesSpent(), 0);
});

test('a sample that fails to decode stays silent; other samples still play', async () => {
    freshContext();
    await audio.finishDecoding(['air']);
    assert.ok(!('air' in HIT_SET) && 'ice' in HIT_SET);
    playHit('perfect');
    advance(550);
    assert.equal(sources().length, 0);
    SETTINGS.hitSet = 'ice';
    playHit('perfect');
    assert.equal(sources().length, 1);
});

test('a suspended context is asked to resume by the press, never by its retries; a closed one plays nothing', async () => {
    freshContext();
    await audio.finishDecoding();
    ac.state = 'suspended';
    playHit('perfect');
    assert.equal(ac.resumed, 1);
    assert.equal(sources().length, 1);
    const ctx = ac;
    ctx.state = 'closed';
    playHit('perfect');
    assert.equal(ctx.nodes.filter((n) => n.kind === 'source').length, 1);
    // A hit before decoding resumes once; its retries do not undo a pause made meanwhile.
    freshContext();
    ac.state = 'suspended';
    playHit('perfect');
    ac.state = 'suspended';
    advance(440);
    assert.equal(ac.resumed, 1);
});

test('every new context decodes its own samples', async () => {
    freshContext();
    await audio.finishDecoding();
    const first = HIT_SET;
    freshContext();
    assert.notEqual(HIT_SET, first);
    assert.deepEqual(HIT_SET, {});
    await audio.finishDecoding();
    assert.deepEqual(Object.keys(HIT_SET).sort(), [...SAMPLES].sort());
});

test('result music: one loop at 0.62 from the start, all three stopped and rewound first', async () => {
    const { endEl, startEndMusic, stopEndMusic } = await import('../../engine/audio/end-music.js');
    const player = (play) => ({
        paused: true,
        currentTime: 12,
        loop: false,
        volume: 1,
        play,
        pause() {
            this.paused = true;
        },
    });
    const playing = function () {
        this.paused = false;
        return Promise.resolve();
    };
    // endPhigros is missing from this page's markup; endSkeai's start is refused.
    const els = {
        endMilthm: player(playing),
        endSkeai: player(() => Promise.reject(new Error('not allowed'))),
    };
    globalThis.document = { getElementById: (id) => els[id] || null };
    const state = () => Object.values(els).map((e) => [e.paused, e.currentTime]);

    for (const k of ['none', '', 'drum', 'toString']) assert.equal(endEl(k), null, k);
    SETTINGS.endSet = 'milthm';
    startEndMusic();
    assert.deepEqual([els.endMilthm.loop, els.endMilthm.volume], [true, 0.62]);
    assert.deepEqual(state(), [
        [false, 0],
        [true, 0],
    ]);
    SETTINGS.endSet = 'skeai';
    startEndMusic();
    await new Promise((r) => setImmediate(r));
    assert.deepEqual(
        state(),
        [
            [true, 0],
            [true, 0],
        ],
        'a refused start stays silent',
    );
    for (const k of ['phigros', 'none']) {
        SETTINGS.endSet = 'milthm';
        startEndMusic();
        SETTINGS.endSet = k;
        assert.doesNotThrow(() => startEndMusic(), k);
        assert.deepEqual(
            state(),
            [
                [true, 0],
                [true, 0],
            ],
            `${k} stops the others and plays nothing`,
        );
    }
    els.endMilthm.currentTime = 5;
    els.endMilthm.paused = false;
    stopEndMusic();
    assert.deepEqual(state(), [
        [true, 0],
        [true, 0],
    ]);
    delete globalThis.document;
});
