// The shared fake audio context (fakes.mjs), installed as globalThis.AudioContext, with two
// additions for the hit-sound tests: every node a context makes is listed in `ctx.nodes` with
// its kind, sources carry a playback rate and a started flag, resumes are counted, and decoding
// waits until the test calls finishDecoding(), so "still decoding" can be held open.
import { fakeAudioContext } from './fakes.mjs';

const KINDS = { createGain: 'gain', createDynamicsCompressor: 'compressor', createConvolver: 'convolver' };

function recording(ctx) {
    ctx.nodes = [];
    ctx.resumed = 0;
    const keep = (kind, n) => {
        n.kind = kind;
        ctx.nodes.push(n);
        return n;
    };
    for (const [make, kind] of Object.entries(KINDS)) {
        const base = ctx[make];
        ctx[make] = () => keep(kind, base());
    }
    const source = ctx.createBufferSource;
    ctx.createBufferSource = () =>
        keep(
            'source',
            Object.assign(source(), {
                playbackRate: { value: 1 },
                onended: null,
                started: false,
                start() {
                    this.started = true;
                },
            }),
        );
    const resume = ctx.resume;
    ctx.resume = () => {
        ctx.resumed++;
        return resume();
    };
    return ctx;
}

export function installAudioFake() {
    const rec = { contexts: [], pending: [] };
    const decode = (bytes) => {
        const text = String.fromCharCode(...new Uint8Array(bytes));
        return new Promise((resolve, reject) => rec.pending.push({ text, resolve, reject }));
    };
    globalThis.AudioContext = function AudioContext() {
        const ctx = recording(fakeAudioContext({ decode }));
        rec.contexts.push(ctx);
        return ctx;
    };
    // Settles every pending decode: texts listed in `failing` are rejected.
    rec.finishDecoding = async (failing = []) => {
        for (const p of rec.pending.splice(0)) {
            if (failing.includes(p.text)) p.reject(new Error('bad data'));
            else p.resolve({ decoded: p.text });
        }
        await new Promise((r) => setImmediate(r));
    };
    return rec;
}
