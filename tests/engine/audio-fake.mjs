// A recording stand-in for the browser's audio context, installed as globalThis.AudioContext.
// Decoding waits until the test calls finishDecoding(), so "still decoding" can be held open.

function param(value) {
    return {
        value,
        cancelScheduledValues() {},
        setValueAtTime(v) {
            this.value = v;
        },
    };
}

function node(ctx, kind, extra = {}) {
    const n = {
        kind,
        outputs: [],
        disconnected: false,
        connect(dest) {
            n.outputs.push(dest);
            return dest;
        },
        disconnect() {
            n.disconnected = true;
        },
        ...extra,
    };
    ctx.nodes.push(n);
    return n;
}

export function installAudioFake() {
    const rec = { contexts: [], pending: [] };
    globalThis.AudioContext = function AudioContext() {
        const ctx = {
            state: 'running',
            sampleRate: 8000,
            currentTime: 0,
            nodes: [],
            resumed: 0,
            destination: { kind: 'destination' },
            resume() {
                ctx.resumed++;
                ctx.state = 'running';
                return Promise.resolve();
            },
            close() {
                ctx.state = 'closed';
                return Promise.resolve();
            },
            createGain: () => node(ctx, 'gain', { gain: param(1) }),
            createDynamicsCompressor: () =>
                node(ctx, 'compressor', {
                    threshold: param(0),
                    knee: param(0),
                    ratio: param(0),
                    attack: param(0),
                    release: param(0),
                }),
            createConvolver: () => node(ctx, 'convolver', { buffer: null }),
            createBuffer: (channels, length) => ({
                getChannelData: () => new Float32Array(length),
            }),
            createBufferSource: () =>
                node(ctx, 'source', {
                    buffer: null,
                    playbackRate: param(1),
                    onended: null,
                    started: false,
                    start() {
                        this.started = true;
                    },
                }),
            decodeAudioData(bytes) {
                const text = String.fromCharCode(...new Uint8Array(bytes));
                return new Promise((resolve, reject) => rec.pending.push({ text, resolve, reject }));
            },
        };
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
