// The page's one audio context, its fixed graph and the run clock mark t0.
import { emit } from '../core/events.js';
import { registerHooks } from '../core/debug.js';

export let ac = null;
export let master = null;
export let hitBus = null;
// Music, previews and the built-in song go through here on their way to master.
export let musicBus = null;
export let revSend = null;
export let noiseBuf = null;
export let t0 = 0;

export const MASTER_LEVEL = 0.82;
const COMPRESSOR = { threshold: -13, knee: 14, ratio: 4, attack: 0.004, release: 0.2 };
const REVERB_RETURN = 0.5;
const IR_SECONDS = 2.0;
// A hidden page draws no frames; its deferred work runs after this long instead.
const NO_FRAME_MS = 100;

// The player's master and music volumes, 0 to 1, over the fixed levels of the graph.
const vol = { master: 1, music: 1 };

const masterLevel = () => MASTER_LEVEL * vol.master;

function holdLevel(param, value) {
    const now = ac.currentTime;
    param.cancelScheduledValues(now);
    param.setValueAtTime(value, now);
}

// Applied at once to a live graph, and to every graph built later.
export function setVolumes(masterVol, musicVol) {
    vol.master = masterVol;
    vol.music = musicVol;
    if (!ac) return;
    guard(() => holdLevel(master.gain, masterLevel()));
    guard(() => holdLevel(hitBus.gain, vol.master));
    guard(() => holdLevel(musicBus.gain, vol.music));
}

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

// What the game last asked of the clock. A suspend asked while a resume is still on its way
// does nothing (the context still reads "suspended"), and the resume would then run the music
// under the pause card: each resume, once done, honours a suspend asked meanwhile.
let wanted = 'running';

export function resumeAudio() {
    const ctx = ac;
    wanted = 'running';
    if (!ctx || ctx.state !== 'suspended') return;
    guard(() =>
        ctx.resume().then(() => {
            if (ac === ctx && wanted === 'suspended') guard(() => ctx.suspend());
        }),
    );
}

// Stops the run clock and every sound together.
export function suspendAudio() {
    wanted = 'suspended';
    if (ac && ac.state === 'running') guard(() => ac.suspend());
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

// Runs fn once in a task of its own after the next frame has been drawn.
function afterFrame(fn) {
    let done = false;
    const once = () => {
        if (done) return;
        done = true;
        fn();
    };
    if (globalThis.requestAnimationFrame) requestAnimationFrame(() => setTimeout(once, 0));
    setTimeout(once, NO_FRAME_MS);
}

// The impulse response (tens of ms to make) and the convolver's transform of it (tens more)
// are the dearest steps of the graph: each gets a task of its own after a frame, so neither
// lands in the frame of the click that opened a screen. Until then the reverb is silent; every
// sound it carries starts later (a run's lead-in, a slider's preview).
function fillReverb(ctx, conv) {
    afterFrame(() => {
        if (ac !== ctx) return;
        const ir = guard(() => makeIR(IR_SECONDS));
        afterFrame(() => {
            if (ac !== ctx || !ir) return;
            guard(() => {
                conv.buffer = ir;
            });
        });
    });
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
        master = gainNode(masterLevel());
        const comp = ac.createDynamicsCompressor();
        comp.threshold.value = COMPRESSOR.threshold;
        comp.knee.value = COMPRESSOR.knee;
        comp.ratio.value = COMPRESSOR.ratio;
        comp.attack.value = COMPRESSOR.attack;
        comp.release.value = COMPRESSOR.release;
        master.connect(comp);
        comp.connect(ac.destination);
        musicBus = gainNode(vol.music);
        musicBus.connect(master);
    });
    guard(() => {
        const conv = ac.createConvolver();
        const ret = gainNode(REVERB_RETURN);
        revSend = gainNode(1);
        revSend.connect(conv);
        conv.connect(ret);
        ret.connect(master);
        fillReverb(ac, conv);
    });
    guard(() => {
        noiseBuf = makeNoise(2);
    });
    if (!hitBus) {
        guard(() => {
            hitBus = gainNode(vol.master);
            hitBus.connect(ac.destination);
        });
    }
    // The hit samples decode for each new context.
    guard(() => emit('audio-ready', ac));
    resumeAudio();
}

// Listing the media devices brings up the browser's audio output without blocking the page
// (the first context of a page otherwise waits about 100 ms for it); a context built after
// that, on this page or the next one, opens in a few milliseconds.
export function warmAudioOutput() {
    if (!ac) guard(() => globalThis.navigator?.mediaDevices?.enumerateDevices());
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
        master.gain.setValueAtTime(masterLevel(), now);
    });
    resumeAudio();
    return ac;
}

// Closes and forgets the context with its whole graph; the next need builds a new one.
export function closeAudio() {
    if (ac) guard(() => ac.close());
    ac = null;
    master = null;
    musicBus = null;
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

// Puts the run clock sec seconds into the run.
registerHooks({
    skip: (sec) => {
        if (ac) setT0(ac.currentTime - sec);
    },
});
