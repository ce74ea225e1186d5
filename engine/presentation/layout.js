// The game canvas and the layout values derived from the window size and falling speed.
import { S } from '../core/state.js';
import { byId } from '../core/dom.js';
import { clamp } from './draw-helpers.js';
import { Q, DPR_CAP } from './quality.js';

export let canvas = null;
// The context every drawing module draws into: the canvas's own, or a buffer while a frame is
// drawn off screen.
export let ctx = null;
let canvasCtx = null;
export let W = 0;
export let H = 0;
export let DPR = 1;
export let laneW = 90;
export let fieldX = 0;
export let fieldW = 360;
export let judgeY = 0;
export let noteH = 20;
export let pxPerSec = 200;
export let approach = 1.55;
// Counts canvas fittings: each one clears the canvas.
export let fits = 0;

// Seconds from 90 px above the top edge to the judgement line at speed 1.
const BASE_APPROACH = 1.55;
const ABOVE_TOP = 90;

export function computeLayout() {
    laneW = clamp(W * 0.185, 52, 126);
    fieldW = 4 * laneW;
    fieldX = (W - fieldW) / 2;
    judgeY = H > W ? H * 0.85 : H * 0.82;
    noteH = clamp(laneW * 0.17, 12, 24);
    approach = BASE_APPROACH / S.speed;
    pxPerSec = (judgeY + ABOVE_TOP) / approach;
}

// The canvas follows the window at the pixel ratio the quality level allows.
export function fitCanvas() {
    const cap = DPR_CAP[Q.level];
    DPR = Math.max(1, Math.min(cap, window.devicePixelRatio || 1));
    W = window.innerWidth;
    H = window.innerHeight;
    if (canvas) {
        canvas.width = Math.max(1, Math.round(W * DPR));
        canvas.height = Math.max(1, Math.round(H * DPR));
        canvas.style.width = W + 'px';
        canvas.style.height = H + 'px';
        canvasCtx.setTransform(DPR, 0, 0, DPR, 0, 0);
        fits += 1;
    }
    computeLayout();
}

// Takes the page's canvas.
export function bindCanvas() {
    canvas = byId('game');
    canvasCtx = canvas.getContext('2d');
    ctx = canvasCtx;
}

// Drawing goes to g (a context whose transform maps CSS px onto it) until drawToCanvas().
export function drawTo(g) {
    ctx = g;
}

export function drawToCanvas() {
    ctx = canvasCtx;
    return canvasCtx;
}
