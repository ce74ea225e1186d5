// The page's one audio context, its fixed graph and the run clock mark t0.
import { emit } from '../core/events.js';

export let ac = null;
export let master = null;
export let hitBus = null;
export let revSend = null;
export let noiseBuf = null;
export let t0 = 0;

export const MASTER_LEVEL = 0.82;
const COMPRESSOR = { threshold: -13, knee: 14, ratio: 4, attack: 0.004, release: 0.2 };
const REVERB_RETURN = 0.5;

export function setT0(v) {
    t0 = v;
}

// Every node operation goes through here: a failing one is ignored and the state moves on.
export function guard(fn) {
    try {
        const r = fn();
        if (r && typeof r.catch === 'function') r.catch(() => {});
        return r;
    } catch {
        return undefined;
    }
}

export function makeNoise(dur) {
    const len = Math.floor(ac.sampleRate * dur);
    const buf = ac.createBuffer(1, len, ac.sampleRate);
    const d = buf.getChannelData(0);
    for (let i = 0; i < len; i++) d[i] = Math.random() * 2 - 1;
    return buf;
}

export function makeIR(sec) {
    const len = Math.floor(ac.sampleRate * sec);
    const buf = ac.createBuffer(2, len, ac.sampleRate);
    for (let ch = 0; ch < 2; ch++) {
        const d = buf.getChannelData(ch);
        for (let i = 0; i < len; i++) {
            const fadeIn = i < 300 ? i / 300 : 1;
            d[i] = (Math.random() * 2 - 1) * Math.pow(1 - i / len, 2.7) * fadeIn;
        }
    }
    return buf;
}

function gainNode(level) {
    const g = ac.createGain();
    g.gain.value = level;
    return g;
}

export function initAudio() {
    closeAudio();
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    ac = guard(() => new Ctx()) || null;
    if (!ac) return;
    guard(() => {
        master = gainNode(MASTER_LEVEL);
        const comp = ac.createDynamicsCompressor();
        comp.threshold.value = COMPRESSOR.threshold;
        comp.knee.value = COMPRESSOR.knee;
        comp.ratio.value = COMPRESSOR.ratio;
        comp.attack.value = COMPRESSOR.attack;
        comp.release.value = COMPRESSOR.release;
        master.connect(comp);
        comp.connect(ac.destination);
    });
    guard(() => {
        const conv = ac.createConvolver();
        conv.buffer = makeIR(2.0);
        const ret = gainNode(REVERB_RETURN);
        revSend = gainNode(1);
        revSend.connect(conv);
        conv.connect(ret);
        ret.connect(master);
    });
    guard(() => {
        noiseBuf = makeNoise(2);
    });
    if (!hitBus) {
        guard(() => {
            hitBus = gainNode(1.0);
            hitBus.connect(ac.destination);
        });
    }
    // The hit samples decode for each new context.
    guard(() => emit('audio-ready', ac));
    if (ac.state === 'suspended') guard(() => ac.resume());
}

export function ensureAudio() {
    if (!ac || ac.state === 'closed') {
        initAudio();
        return ac;
    }
    // Undoes a closing fade of the master level.
    guard(() => {
        const now = ac.currentTime;
        master.gain.cancelScheduledValues(now);
        master.gain.setValueAtTime(MASTER_LEVEL, now);
    });
    if (ac.state === 'suspended') guard(() => ac.resume());
    return ac;
}

// Closes and forgets the context with its whole graph; the next need builds a new one.
export function closeAudio() {
    if (ac) guard(() => ac.close());
    ac = null;
    master = null;
    hitBus = null;
    revSend = null;
    noiseBuf = null;
}

// Both the promise form and the older callback form of the decoder.
export function decodeAudio(ctx, bytes) {
    return new Promise((resolve, reject) => {
        const p = ctx.decodeAudioData(bytes, resolve, reject);
        if (p && typeof p.then === 'function') p.then(resolve, reject);
    });
}

// A fade of the master level to silence; the next ensureAudio restores it.
export function fadeOutMaster(sec) {
    if (!ac || !master) return;
    guard(() => {
        const now = ac.currentTime;
        const g = master.gain;
        g.cancelScheduledValues(now);
        g.setValueAtTime(g.value, now);
        g.linearRampToValueAtTime(0, now + sec);
    });
}
