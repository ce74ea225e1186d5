import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installAudio } from './fakes.mjs';
import { recordGraph, valueAt } from './audio-graph-fake.mjs';

installDom();
installAudio();

const audio = await import('../../engine/audio/context.js');
const { mtof, playEvent } = await import('../../engine/audio/synth.js');
const { BEAT, BAR, S16, SONG_LEN } = await import('../../engine/audio/tempo.js');

audio.ensureAudio();
const nodes = recordGraph(audio.ac);

// The nodes one event builds, with its envelope (the gain feeding the music bus) and its sends.
function play(e, at = 1) {
    const from = nodes.length;
    playEvent(e, at);
    const made = nodes.slice(from);
    const envs = made.filter((n) => n.kind === 'gain' && n.outputs.includes(audio.musicBus));
    const sends = made.filter((n) => n.outputs.includes(audio.revSend)).map((n) => n.gain.value);
    const of = (kind, type) => made.filter((n) => n.kind === kind && (!type || n.type === type));
    return { made, envs, env: envs[0], sends, of };
}

const near = (a, b, eps = 1e-6) => Math.abs(a - b) <= eps * Math.max(1, Math.abs(b));

test('the tempo grid and note frequencies', () => {
    assert.ok(near(BEAT, 0.483871));
    assert.ok(near(BAR, 1.935484));
    assert.ok(near(S16, 0.120968));
    assert.ok(near(SONG_LEN, 81.290323));
    assert.equal(mtof(69), 440);
    assert.equal(mtof(45), 110);
    assert.equal(mtof(57), 220);
});

test('a kick sweeps down, peaks 6 ms in and is silent at 0.33 s, dry', () => {
    const k = play({ type: 'kick', vel: 0.78 });
    const [o] = k.of('osc', 'sine');
    assert.ok(near(valueAt(o.frequency, 1), 165));
    assert.ok(near(valueAt(o.frequency, 1.11), 46));
    assert.ok(near(valueAt(k.env.gain, 1.006), 0.78));
    assert.ok(valueAt(k.env.gain, 1.003) < 0.78);
    assert.ok(near(valueAt(k.env.gain, 1.33), 0.0001));
    assert.deepEqual([o.startAt, o.stopAt], [1, 1.35]);
    assert.deepEqual(k.sends, []);
});

test('a bass note sounds its sub octave beside the filtered saw', () => {
    const b = play({ type: 'bass', midi: 45, dur: 0.2, vel: 0.36 });
    const [saw] = b.of('osc', 'sawtooth');
    const [sub] = b.of('osc', 'sine');
    assert.ok(near(valueAt(saw.frequency, 1), 110));
    assert.ok(near(valueAt(sub.frequency, 1), 55));
    assert.ok(sub.outputs.includes(b.env), 'the sub bypasses the filter');
    const [lp] = b.of('filter', 'lowpass');
    assert.equal(lp.Q.value, 5);
    assert.ok(near(valueAt(lp.frequency, 1.02), 950));
    assert.ok(near(valueAt(lp.frequency, 1.19), 320));
    assert.ok(near(valueAt(b.env.gain, 1.012), 0.36));
    assert.ok(near(valueAt(b.env.gain, 1.26), 0.0001));
    assert.ok(near(saw.stopAt, 1.3) && near(sub.stopAt, 1.3));
});

test('long and short lead notes', () => {
    const vel = 0.19;
    const long = play({ type: 'lead', midi: 69, dur: 1.02, vel }, 0);
    const g = long.env.gain;
    assert.ok(near(valueAt(g, 0.008), vel));
    for (const t of [0.12, 0.5, 0.8364]) assert.ok(near(valueAt(g, t), 0.46 * vel), `sustain at ${t}`);
    assert.ok(valueAt(g, 1.0) < 0.46 * vel);
    assert.ok(near(valueAt(g, 1.18), 0.0001));
    const [lp] = long.of('filter', 'lowpass');
    assert.ok(near(valueAt(lp.frequency, 0), 4600));
    assert.ok(near(valueAt(lp.frequency, 0.816), 2400));
    assert.ok(near(valueAt(lp.frequency, 1.18), 1400));
    const [sq] = long.of('osc', 'square');
    const [saw] = long.of('osc', 'sawtooth');
    assert.ok(near(valueAt(saw.frequency, 0), 440 * 1.006));
    assert.ok(near(sq.stopAt, 1.42));
    assert.deepEqual(long.sends, [0.32]);

    const short = play({ type: 'lead', midi: 69, dur: 0.2298, vel }, 0);
    assert.ok(near(valueAt(short.env.gain, 0.09), 0.4 * vel));
    assert.ok(near(valueAt(short.env.gain, 0.3898), 0.0001));
    const [slp] = short.of('filter', 'lowpass');
    assert.ok(near(valueAt(slp.frequency, 0.22), 1500));
    assert.ok(near(valueAt(slp.frequency, 0.3), 1500));
});

test('open and closed hats', () => {
    for (const [open, cutoff, d] of [
        [true, 6200, 0.2],
        [undefined, 8200, 0.05],
    ]) {
        const h = play({ type: 'hat', vel: 0.2, open }, 2);
        const [hp] = h.of('filter', 'highpass');
        const [src] = h.of('noise');
        assert.ok(near(valueAt(hp.frequency, 2), cutoff));
        assert.ok(near(valueAt(h.env.gain, 2), 0.2));
        assert.ok(near(valueAt(h.env.gain, 2 + d), 0.0001));
        assert.ok(near(src.stopAt, 2 + d + 0.02));
        assert.ok(src.offset >= 0 && src.offset < 1.5);
        assert.equal(src.buffer, audio.noiseBuf);
    }
});

test('snare, sparkle, bell and crash schedules', () => {
    const sn = play({ type: 'snare', vel: 0.5 }, 0);
    const [bp] = sn.of('filter', 'bandpass');
    const [hp] = sn.of('filter', 'highpass');
    const [noise] = sn.of('noise');
    assert.deepEqual([valueAt(bp.frequency, 0), valueAt(bp.Q, 0), valueAt(hp.frequency, 0)], [1900, 0.85, 450]);
    assert.ok(noise.outputs.includes(bp) && bp.outputs.includes(hp));
    assert.ok(noise.offset >= 0 && noise.offset < 1.2 && near(noise.stopAt, 0.22));
    const [noiseEnv, toneEnv] = sn.envs;
    assert.ok(hp.outputs.includes(noiseEnv));
    assert.ok(near(valueAt(noiseEnv.gain, 0), 0.5) && near(valueAt(noiseEnv.gain, 0.2), 0.0001));
    const [tone] = sn.of('osc', 'triangle');
    assert.ok(near(valueAt(tone.frequency, 0), 230) && near(valueAt(tone.frequency, 0.08), 150));
    assert.ok(near(valueAt(toneEnv.gain, 0), 0.275) && near(valueAt(toneEnv.gain, 0.11), 0.0001));
    assert.deepEqual([tone.startAt, tone.stopAt], [0, 0.13]);
    assert.ok(!toneEnv.outputs.includes(audio.revSend) && toneEnv.outputs.length === 1, 'the tone is dry');

    const sp = play({ type: 'lead2', midi: 81, dur: 0.2, vel: 0.05 }, 0);
    const [sine] = sp.of('osc', 'sine');
    assert.ok(near(valueAt(sine.frequency, 0), 880));
    assert.ok(near(valueAt(sp.env.gain, 0.01), 0.05) && near(valueAt(sp.env.gain, 0.45), 0.0001));
    assert.ok(near(sine.stopAt, 0.5));

    const bl = play({ type: 'bell', midi: 69, dur: 0.8, vel: 0.1 }, 0);
    const [body] = bl.of('osc', 'sine');
    const [shimmer] = bl.of('osc', 'triangle');
    assert.ok(near(valueAt(shimmer.frequency, 0), 440 * 2.01));
    assert.ok(body.outputs.includes(bl.env));
    assert.equal(shimmer.outputs[0].gain.value, 0.3);
    assert.ok(shimmer.outputs[0].outputs.includes(bl.env));
    assert.ok(near(valueAt(bl.env.gain, 0.006), 0.1) && near(valueAt(bl.env.gain, 1.15), 0.0001));
    assert.ok(near(body.stopAt, 1.2) && near(shimmer.stopAt, 1.2));

    const cr = play({ type: 'crash', vel: 0.32 }, 0);
    const [chp] = cr.of('filter', 'highpass');
    const [cn] = cr.of('noise');
    assert.equal(valueAt(chp.frequency, 0), 3400);
    assert.ok(cn.offset >= 0 && cn.offset < 1 && near(cn.stopAt, 0.9));
    assert.ok(near(valueAt(cr.env.gain, 0), 0.32) && near(valueAt(cr.env.gain, 0.85), 0.0001));
});

test('each voice sends its share to the reverb; the drums and bass stay dry', () => {
    const cases = [
        [{ type: 'crash', vel: 0.32 }, [0.8]],
        [{ type: 'bell', midi: 69, dur: 0.8, vel: 0.1 }, [0.65]],
        [{ type: 'lead2', midi: 81, dur: 0.2, vel: 0.05 }, [0.6]],
        [{ type: 'pad', notes: [57, 60, 64], dur: 2, vel: 0.07 }, [0.4]],
        [{ type: 'snare', vel: 0.5 }, [0.3]],
        [{ type: 'hat', vel: 0.1, open: true }, []],
        [{ type: 'bass', midi: 45, dur: 0.2, vel: 0.36 }, []],
    ];
    for (const [e, sends] of cases) assert.deepEqual(play(e).sends, sends, e.type);
});

test('a three-note pad: six oscillators into one filter and one envelope', () => {
    const p = play({ type: 'pad', notes: [57, 60, 64], dur: 2, vel: 0.07 }, 0);
    assert.equal(p.of('osc').length, 6);
    assert.deepEqual(
        p.of('osc', 'triangle').map((o) => Math.round(valueAt(o.frequency, 0))),
        [220, 262, 330],
    );
    assert.ok(p.of('osc').every((o) => near(o.stopAt, 2.7)));
    assert.equal(p.envs.length, 1);
    const g = p.env.gain;
    assert.ok(near(valueAt(g, 0.45), 0.07));
    assert.ok(near(valueAt(g, 1.44), 0.07), 'sustain until 0.72 of its length');
    assert.ok(near(valueAt(g, 2.55), 0.0001));
});

test('missing velocities take the drum defaults; unknown types and no context are skipped', () => {
    for (const [type, vel] of [
        ['kick', 0.8],
        ['snare', 0.45],
        ['hat', 0.14],
    ]) {
        const { envs } = play({ type }, 3);
        assert.ok(
            envs.some((n) => near(Math.max(...n.gain.events.map((e) => e.v)), vel)),
            `${type} peaks at ${vel}`,
        );
    }
    assert.equal(play({ type: 'tuba', vel: 1 }).made.length, 0);
    assert.equal(play({ vel: 1 }).made.length, 0);
    audio.closeAudio();
    assert.doesNotThrow(() => playEvent({ type: 'kick', vel: 0.8 }, 0));
});
