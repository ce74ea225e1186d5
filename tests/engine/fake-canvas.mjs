// A recording stand-in for the browser's canvas and 2D context, and a minimal window and
// document around it, so drawing code runs under node:test and its calls can be inspected.

const STATE_KEYS = [
    'fillStyle',
    'strokeStyle',
    'globalAlpha',
    'lineWidth',
    'shadowBlur',
    'shadowColor',
    'font',
    'textAlign',
    'textBaseline',
];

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

// Every canvas made since the last reset, the game canvas included.
export const canvases = [];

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
        fillStyle: '#000000',
        strokeStyle: '#000000',
        globalAlpha: 1,
        lineWidth: 1,
        shadowBlur: 0,
        shadowColor: 'rgba(0,0,0,0)',
        font: '10px sans-serif',
        textAlign: 'start',
        textBaseline: 'alphabetic',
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
        };
    }
    return ctx;
}

export function makeFakeCanvas() {
    const canvas = { width: 300, height: 150, style: {}, ctx: null };
    canvas.getContext = () => (canvas.ctx ??= fakeContext(canvas));
    canvases.push(canvas);
    return canvas;
}

// Installs window and document globals with a game canvas; returns that canvas.
export function installFakeDom({ width = 1280, height = 720, dpr = 1 } = {}) {
    const game = makeFakeCanvas();
    globalThis.window = {
        innerWidth: width,
        innerHeight: height,
        devicePixelRatio: dpr,
        addEventListener: () => {},
        removeEventListener: () => {},
    };
    globalThis.document = {
        createElement: () => makeFakeCanvas(),
        getElementById: (id) => (id === 'game' ? game : null),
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
