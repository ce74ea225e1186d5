// The nine voices that turn one event of the built-in song into sound.
import { ac, musicBus, revSend, noiseBuf, guard } from './context.js';

// Exponential ramps cannot reach zero: this level counts as silence.
const SILENT = 0.0001;

export const mtof = (m) => 440 * Math.pow(2, (m - 69) / 12);

function osc(type, freq, t, stopAt) {
    const o = ac.createOscillator();
    o.type = type;
    o.frequency.setValueAtTime(freq, t);
    o.start(t);
    o.stop(stopAt);
    return o;
}

function filter(type, freq, t, q) {
    const f = ac.createBiquadFilter();
    f.type = type;
    f.frequency.setValueAtTime(freq, t);
    if (q !== undefined) f.Q.value = q;
    return f;
}

function gain(level) {
    const g = ac.createGain();
    g.gain.value = level;
    return g;
}

// A read of the shared noise from a random offset below maxOffset seconds.
function noise(t, maxOffset, stopAt) {
    const src = ac.createBufferSource();
    src.buffer = noiseBuf;
    src.start(t, Math.random() * maxOffset);
    src.stop(stopAt);
    return src;
}

// The envelope's output goes to the music bus and, through a send of its own, to the reverb.
function out(env, sendLevel) {
    env.connect(musicBus);
    if (sendLevel && revSend) env.connect(gain(sendLevel)).connect(revSend);
}

// An envelope that rises from silence to vel at t + attack, linearly.
function swell(t, attack, vel) {
    const env = gain(0);
    env.gain.setValueAtTime(SILENT, t);
    env.gain.linearRampToValueAtTime(vel, t + attack);
    return env;
}

// An envelope that starts at vel and dies away by t + decay.
function strike(t, vel, decay) {
    const env = gain(0);
    env.gain.setValueAtTime(vel, t);
    env.gain.exponentialRampToValueAtTime(SILENT, t + decay);
    return env;
}

function kick(t, vel) {
    const o = osc('sine', 165, t, t + 0.35);
    o.frequency.exponentialRampToValueAtTime(46, t + 0.11);
    const env = gain(0);
    env.gain.setValueAtTime(SILENT, t);
    env.gain.exponentialRampToValueAtTime(vel, t + 0.006);
    env.gain.exponentialRampToValueAtTime(SILENT, t + 0.33);
    o.connect(env);
    out(env, 0);
}

function snare(t, vel) {
    const src = noise(t, 1.2, t + 0.22);
    const env = strike(t, vel, 0.2);
    src.connect(filter('bandpass', 1900, t, 0.85))
        .connect(filter('highpass', 450, t))
        .connect(env);
    out(env, 0.3);

    const tone = osc('triangle', 230, t, t + 0.13);
    tone.frequency.exponentialRampToValueAtTime(150, t + 0.08);
    const toneEnv = strike(t, vel * 0.55, 0.11);
    tone.connect(toneEnv);
    out(toneEnv, 0);
}

function hat(t, vel, open) {
    const d = open ? 0.2 : 0.05;
    const src = noise(t, 1.5, t + d + 0.02);
    const env = strike(t, vel, d);
    src.connect(filter('highpass', open ? 6200 : 8200, t)).connect(env);
    out(env, 0);
}

function bass(t, midi, dur, vel) {
    const f = mtof(midi);
    const end = t + dur + 0.1;
    const lp = filter('lowpass', 240, t, 5);
    lp.frequency.exponentialRampToValueAtTime(950, t + 0.02);
    lp.frequency.exponentialRampToValueAtTime(320, t + 0.19);
    const env = swell(t, 0.012, vel);
    env.gain.exponentialRampToValueAtTime(SILENT, t + dur + 0.06);
    osc('sawtooth', f, t, end).connect(lp).connect(env);
    osc('sine', f / 2, t, end).connect(env);
    out(env, 0);
}

function lead(t, midi, dur, vel) {
    const f = mtof(midi);
    const rel = Math.max(0.14, dur + 0.16);
    const long = dur > 0.6;
    const end = t + dur + 0.4;
    const lp = filter('lowpass', 4600, t, 5);
    const env = swell(t, 0.008, vel);
    if (long) {
        lp.frequency.exponentialRampToValueAtTime(2400, t + 0.8 * dur);
        lp.frequency.exponentialRampToValueAtTime(1400, t + rel);
        env.gain.exponentialRampToValueAtTime(0.46 * vel, t + 0.12);
        env.gain.setValueAtTime(0.46 * vel, t + 0.82 * dur);
    } else {
        lp.frequency.exponentialRampToValueAtTime(1500, t + 0.22);
        env.gain.exponentialRampToValueAtTime(0.4 * vel, t + 0.09);
    }
    env.gain.exponentialRampToValueAtTime(SILENT, t + rel);
    osc('square', f, t, end).connect(lp);
    osc('sawtooth', f * 1.006, t, end)
        .connect(gain(0.45))
        .connect(lp);
    lp.connect(env);
    out(env, 0.32);
}

function sparkle(t, midi, dur, vel) {
    const env = swell(t, 0.01, vel);
    env.gain.exponentialRampToValueAtTime(SILENT, t + dur + 0.25);
    osc('sine', mtof(midi), t, t + dur + 0.3).connect(env);
    out(env, 0.6);
}

function pad(t, notes, dur, vel) {
    const lp = filter('lowpass', 1500, t, 0.6);
    const env = swell(t, 0.45, vel);
    env.gain.setValueAtTime(vel, t + 0.72 * dur);
    env.gain.exponentialRampToValueAtTime(SILENT, t + dur + 0.55);
    const end = t + dur + 0.7;
    for (const m of notes) {
        const f = mtof(m);
        osc('triangle', f, t, end).connect(lp);
        osc('sawtooth', f * 1.004, t, end)
            .connect(gain(0.45))
            .connect(lp);
    }
    lp.connect(env);
    out(env, 0.4);
}

function bell(t, midi, dur, vel) {
    const f = mtof(midi);
    const end = t + dur + 0.4;
    const env = swell(t, 0.006, vel);
    env.gain.exponentialRampToValueAtTime(SILENT, t + dur + 0.35);
    osc('sine', f, t, end).connect(env);
    osc('triangle', f * 2.01, t, end)
        .connect(gain(0.3))
        .connect(env);
    out(env, 0.65);
}

function crash(t, vel) {
    const src = noise(t, 1.0, t + 0.9);
    const env = strike(t, vel, 0.85);
    src.connect(filter('highpass', 3400, t)).connect(env);
    out(env, 0.8);
}

const VOICES = {
    kick: (e, t) => kick(t, e.vel ?? 0.8),
    snare: (e, t) => snare(t, e.vel ?? 0.45),
    hat: (e, t) => hat(t, e.vel ?? 0.14, e.open === true),
    bass: (e, t) => bass(t, e.midi, e.dur, e.vel),
    lead: (e, t) => lead(t, e.midi, e.dur, e.vel),
    lead2: (e, t) => sparkle(t, e.midi, e.dur, e.vel),
    pad: (e, t) => pad(t, e.notes, e.dur, e.vel),
    bell: (e, t) => bell(t, e.midi, e.dur, e.vel),
    crash: (e, t) => crash(t, e.vel),
};

// Sounds event e from context time at; other types, or no live graph, make no sound.
export function playEvent(e, at) {
    if (!ac || !musicBus || !e || !Object.hasOwn(VOICES, e.type)) return;
    guard(() => VOICES[e.type](e, at));
}
