// Small stand-ins for the browser services the engine touches: DOM, storage, audio.

// A 2D context (or anything) that accepts every call and property.
export function anything() {
    const target = function () {};
    return new Proxy(target, {
        get: (t, k) => (k === Symbol.toPrimitive ? () => 0 : anything()),
        set: () => true,
        apply: () => anything(),
    });
}

export function fakeElement(id = '') {
    const classes = new Set();
    const el = {
        id,
        textContent: '',
        disabled: false,
        style: {},
        children: [],
        listeners: {},
        classList: {
            add: (c) => classes.add(c),
            remove: (c) => classes.delete(c),
            toggle: (c, on) => ((on ?? !classes.has(c)) ? classes.add(c) : classes.delete(c)),
            contains: (c) => classes.has(c),
        },
        addEventListener: (type, fn) => {
            (el.listeners[type] ||= []).push(fn);
        },
        append: (...kids) => el.children.push(...kids),
        replaceChildren: (...kids) => {
            el.children = kids;
        },
        getContext: () => anything(),
        width: 0,
        height: 0,
    };
    return el;
}

// Installs document, window and a canvas "game"; elements are made on first lookup of a listed id.
export function installDom(ids = []) {
    const els = new Map(ids.map((id) => [id, fakeElement(id)]));
    globalThis.document = {
        activeElement: null,
        body: fakeElement('body'),
        visibilityState: 'visible',
        getElementById: (id) => els.get(id) || null,
        querySelector: (selector) => fakeElement(selector),
        createElement: (tag) => fakeElement(tag),
        listeners: {},
        addEventListener(type, fn) {
            (this.listeners[type] ||= []).push(fn);
        },
    };
    globalThis.window = {
        innerWidth: 1280,
        innerHeight: 720,
        devicePixelRatio: 1,
        addEventListener: () => {},
        location: { href: '' },
    };
    globalThis.ResizeObserver = function () {
        return { observe: () => {} };
    };
    return els;
}

export function installStorage(initial = {}) {
    const data = new Map(Object.entries(initial));
    globalThis.localStorage = {
        getItem: (k) => (data.has(k) ? data.get(k) : null),
        setItem: (k, v) => data.set(k, String(v)),
        removeItem: (k) => data.delete(k),
    };
    return data;
}

export function brokenStorage() {
    globalThis.localStorage = {
        getItem: () => {
            throw new Error('denied');
        },
        setItem: () => {
            throw new Error('denied');
        },
    };
}

function fakeParam(value) {
    return {
        value,
        cancelScheduledValues: () => {},
        setValueAtTime(v) {
            this.value = v;
        },
    };
}

function fakeNode(extra = {}) {
    return {
        connected: [],
        connect(n) {
            this.connected.push(n);
        },
        disconnect() {
            this.connected = [];
        },
        ...extra,
    };
}

// An audio context whose clock the test moves by hand; decode(bytes) decides decoding.
export function fakeAudioContext(opts = {}) {
    const ctx = {
        currentTime: 0,
        sampleRate: 8000,
        state: 'running',
        destination: fakeNode(),
        started: [],
        createGain: () => fakeNode({ gain: fakeParam(1) }),
        createDynamicsCompressor: () =>
            fakeNode({
                threshold: fakeParam(0),
                knee: fakeParam(0),
                ratio: fakeParam(0),
                attack: fakeParam(0),
                release: fakeParam(0),
            }),
        createConvolver: () => fakeNode({ buffer: null }),
        createBufferSource: () =>
            fakeNode({
                buffer: null,
                start: (when, off) => ctx.started.push([when, off]),
                stop: () => {},
            }),
        createBuffer: (ch, len) => {
            const data = Array.from({ length: ch }, () => new Float32Array(len));
            return { numberOfChannels: ch, length: len, getChannelData: (i) => data[i] };
        },
        decodeAudioData: (bytes) => (opts.decode ? opts.decode(bytes) : Promise.resolve({ decoded: bytes })),
        suspend() {
            ctx.state = 'suspended';
            return Promise.resolve();
        },
        resume() {
            ctx.state = 'running';
            return Promise.resolve();
        },
        close() {
            ctx.state = 'closed';
            return Promise.resolve();
        },
    };
    return ctx;
}

// A media element that reads its metadata as soon as it is given a source: a length of
// `seconds` (the workshop asks it how long music is before decoding).
function fakeMedia(seconds) {
    return function Audio() {
        const media = { duration: NaN, onloadedmetadata: null, onerror: null, load() {}, removeAttribute() {} };
        Object.defineProperty(media, 'src', {
            set() {
                setTimeout(() => {
                    media.duration = seconds;
                    media.onloadedmetadata?.();
                }, 0);
            },
        });
        return media;
    };
}

// Makes `new AudioContext()` hand out fakes, and `new Audio()` media elements whose music is
// `opts.mediaSeconds` long (1 s unless said); returns the list of contexts made.
export function installAudio(opts) {
    globalThis.Audio = fakeMedia(opts?.mediaSeconds ?? 1);
    const made = [];
    globalThis.AudioContext = function () {
        const c = fakeAudioContext(opts);
        made.push(c);
        return c;
    };
    return made;
}

export const tick = () => new Promise((r) => setTimeout(r, 0));
