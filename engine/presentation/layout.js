// The game canvas, the scene layer beneath it, and the layout values derived from the window size and falling speed.
import { S } from '../core/state.js';
import { byId } from '../core/dom.js';
import { clamp } from './draw-helpers.js';
import { Q, DPR_CAP } from './quality.js';

export let canvas = null;
export let ctx = null;
// The canvas beneath the game canvas that shows the composed backdrop, if the page has one.
export let sceneLayer = null;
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
// Counts changes of the canvas's backing store: each one clears the canvas.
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
        canvas.style.width = W + 'px';
        canvas.style.height = H + 'px';
        fullBacking();
    }
    computeLayout();
}

// A backing store of w × h pixels (each at least 1) shown at W × H, its context scaled by sx, sy
// from CSS px. Setting a canvas's size clears it even when unchanged, so an equal size is kept.
export function setBacking(w, h, sx, sy) {
    w = Math.max(1, w);
    h = Math.max(1, h);
    if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        fits += 1;
    }
    ctx.setTransform(sx, 0, 0, sy, 0, 0);
}

// The full backing store at DPR, as the run draws on it.
export function fullBacking() {
    setBacking(Math.round(W * DPR), Math.round(H * DPR), DPR, DPR);
}

// Takes the page's canvases.
export function bindCanvas() {
    canvas = byId('game');
    ctx = canvas.getContext('2d');
    sceneLayer = byId('scene');
}

// The scene layer shows only while the game canvas draws over it with the backdrop left out.
export function showSceneLayer(shown) {
    if (sceneLayer) sceneLayer.classList.toggle('hidden', !shown);
}
