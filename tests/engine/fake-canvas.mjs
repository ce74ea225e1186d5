// A recording stand-in for the browser's canvas and 2D context, and a minimal window and
// document around it, so drawing code runs under node:test and its calls can be inspected.

// Context state as a fresh (or just resized) canvas has it.
const DEFAULT_STATE = {
    fillStyle: '#000000',
    strokeStyle: '#000000',
    globalAlpha: 1,
    lineWidth: 1,
    shadowBlur: 0,
    shadowColor: 'rgba(0,0,0,0)',
    font: '10px sans-serif',
    textAlign: 'start',
    textBaseline: 'alphabetic',
    filter: 'none',
};
const STATE_KEYS = Object.keys(DEFAULT_STATE);

const METHODS = [
    'save',
    'restore',
    'scale',
    'translate',
    'setTransform',
    'beginPath',
    'closePath',
    'moveTo',
    'lineTo',
    'arc',
    'arcTo',
    'ellipse',
    'rect',
    'roundRect',
    'fill',
    'stroke',
    'fillRect',
    'strokeRect',
    'clearRect',
    'fillText',
    'drawImage',
];

// Every canvas made, the game canvas included, and every op recorded on any of them in order
// (a canvas's own record is emptied when it is resized, as a real canvas is; this one is not).
export const canvases = [];
export const allOps = [];

function fakeGradient(kind, args) {
    const stops = [];
    return { kind, args, stops, addColorStop: (at, colour) => stops.push([at, colour]) };
}

function fontPx(font) {
    const m = /(\d+(?:\.\d+)?)px/.exec(font);
    return m ? Number(m[1]) : 10;
}

function fakeContext(canvas) {
    const ctx = {
        canvas,
        ops: [],
        ...DEFAULT_STATE,
        createLinearGradient: (...args) => fakeGradient('linear', args),
        createRadialGradient: (...args) => fakeGradient('radial', args),
        // Glyphs half as wide as the font is tall, so widths are predictable.
        measureText: (text) => ({ width: text.length * fontPx(ctx.font) * 0.5 }),
    };
    for (const m of METHODS) {
        ctx[m] = (...args) => {
            const rec = { op: m, args };
            for (const k of STATE_KEYS) rec[k] = ctx[k];
            ctx.ops.push(rec);
            allOps.push({ canvas, ...rec });
        };
    }
    return ctx;
}

// Setting either size of a real canvas clears it and resets its context's state.
function resetOnResize(canvas) {
    const size = { width: 300, height: 150 };
    for (const dim of ['width', 'height']) {
        Object.defineProperty(canvas, dim, {
            get: () => size[dim],
            set: (v) => {
                size[dim] = v;
                if (!canvas.ctx) return;
                Object.assign(canvas.ctx, DEFAULT_STATE);
                canvas.ctx.ops.length = 0;
            },
        });
    }
}

function fakeClassList() {
    const names = new Set();
    return {
        contains: (name) => names.has(name),
        toggle: (name, on = !names.has(name)) => {
            if (on) names.add(name);
            else names.delete(name);
            return on;
        },
    };
}

export function makeFakeCanvas() {
    const canvas = { style: {}, classList: fakeClassList(), ctx: null };
    resetOnResize(canvas);
    canvas.getContext = () => (canvas.ctx ??= fakeContext(canvas));
    canvases.push(canvas);
    return canvas;
}

// Installs window and document globals with the page's two canvases, the scene layer beneath
// and the game canvas; returns the game canvas.
export function installFakeDom({ width = 1280, height = 720, dpr = 1 } = {}) {
    const scene = makeFakeCanvas();
    scene.id = 'scene';
    const game = makeFakeCanvas();
    game.id = 'game';
    globalThis.window = {
        innerWidth: width,
        innerHeight: height,
        devicePixelRatio: dpr,
        addEventListener: () => {},
        removeEventListener: () => {},
    };
    globalThis.document = {
        createElement: () => makeFakeCanvas(),
        getElementById: (id) => ({ game, scene })[id] ?? null,
    };
    return game;
}

export function setWindowSize(width, height) {
    globalThis.window.innerWidth = width;
    globalThis.window.innerHeight = height;
}

// Ops recorded on a context, optionally only those of one kind; clears the record when asked.
export function opsOf(ctx, name) {
    return name ? ctx.ops.filter((o) => o.op === name) : ctx.ops;
}

export function clearOps(ctx) {
    ctx.ops.length = 0;
}
