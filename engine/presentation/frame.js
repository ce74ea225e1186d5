// The frame loop: advance the run, then draw the frame for the current mode.
import { S } from '../core/state.js';
import { kindOf } from '../core/run-kinds.js';
import { ctx, H, fieldX, fieldW, fits, fullBacking, showSceneLayer } from './layout.js';
import { sampleFrame } from './quality.js';
import { resize } from './resize.js';
import { beatPulse } from './beat.js';
import { drawBackground } from './background.js';
import { drawField } from './field.js';
import { drawNotes } from './notes.js';
import { drawJudgeLine } from './judge-line.js';
import { drawErrorMeter } from './error-meter.js';
import { drawFx } from './fx-draw.js';
import { drawHUD } from './hud.js';
import { drawCountdown, drawResumeCountdown } from './countdown.js';
import { drawTutorial } from './tutorial-layer.js';
import { isGlass, beginGlass, endGlass } from './glass.js';

// Displays faster than about 62 Hz skip callbacks until this much has passed.
const MIN_STEP = 1 / 62;
const MAX_DT = 0.05;

let lastTs = 0;
// The run's step, given when the loop starts.
/** @type {(dt: number) => void} */
let update = () => {};
let fade = null;
let fadeH = -1;

const clock = () => performance.now() / 1000;

function topFade() {
    const h = 0.15 * H;
    if (fadeH !== H) {
        fade = ctx.createLinearGradient(0, 0, 0, h);
        fade.addColorStop(0, 'rgba(5,6,14,0.96)');
        fade.addColorStop(1, 'rgba(5,6,14,0)');
        fadeH = H;
    }
    ctx.fillStyle = fade;
    ctx.fillRect(fieldX, 0, fieldW, h);
}

function drawFrame(glass) {
    const inGame = S.mode === 'playing' || S.mode === 'paused';
    const t = inGame ? S.songTime : clock();
    const pulse = S.mode === 'playing' ? beatPulse(S.songTime) : 0.35 + 0.25 * Math.sin(1.6 * clock());
    drawBackground(t, pulse, glass);
    drawField(pulse);
    if (inGame) {
        drawNotes();
        drawJudgeLine(pulse);
        drawErrorMeter();
        topFade();
    }
    drawFx();
    if (inGame || S.mode === 'result') drawHUD();
    if (S.mode === 'playing' && kindOf().teaching) drawTutorial();
    if (S.mode === 'playing') drawCountdown();
    if (S.mode === 'paused' && S.resumeCd > 0) drawResumeCountdown();
}

// Under the workshop's full-window card the canvas shows through at under 2 %, below one step
// of colour: one frame drawn as it opens (or after the canvas is cleared) stands for the scene.
const STILL_MODES = new Set(['workshop']);
let stillAt = -1;

export function render() {
    // The loading screen is opaque: nothing drawn would show.
    if (S.mode === 'trans') return;
    const still = STILL_MODES.has(S.mode);
    if (still && stillAt === fits) return;
    const glass = isGlass(S.mode);
    showSceneLayer(!glass);
    if (!glass) {
        fullBacking();
        drawFrame(false);
    } else {
        beginGlass();
        drawFrame(true);
        endGlass(S.mode);
    }
    stillAt = still ? fits : -1;
}

// Returns the dt of a processed frame, or null for a skipped one.
export function step(ts) {
    if (lastTs === 0) {
        lastTs = ts;
        return null;
    }
    const raw = (ts - lastTs) / 1000;
    if (raw < MIN_STEP) return null;
    lastTs = ts;
    if (sampleFrame(raw)) resize();
    return Math.min(MAX_DT, raw);
}

export function frame(ts) {
    requestAnimationFrame(frame);
    const dt = step(ts);
    if (dt === null) return;
    update(dt);
    render();
}

// step(dt) advances the run before each drawn frame.
export function startFrameLoop(step) {
    update = step;
    requestAnimationFrame(frame);
}
