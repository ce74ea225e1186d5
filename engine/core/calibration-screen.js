// The calibration screen: an audio step (a click track) and a visual step (a falling flash).
// Each is tapped along with its beat; the audio step offers the taps' median as the audio
// offset, the silent visual step as the visual offset.
import { S } from './state.js';
import { SETTINGS, saveSettings } from './settings.js';
import { KEYMAP } from './keys.js';
import {
    CALIB_BPM,
    CALIB_BEATS,
    CALIB_MIN_TAPS,
    SPREAD_WARN_MS,
    tapError,
    summarize,
    offsetFrom,
    signedMs,
    tapTime,
} from './calibration.js';
import { byId, buttonById, onClick, setText, releaseFocus } from './dom.js';
import { setMode } from './screens.js';
import { registerHooks } from './debug.js';
import { ac, ensureAudio } from '../audio/context.js';
import { contextTimeAt } from '../audio/clock.js';
import { startClickTrack, stopClickTrack } from '../audio/click-track.js';

const BEAT = 60 / CALIB_BPM;
// The first beat comes this long after the step starts, time to get ready.
const LEAD = 1.0;
// How fast the target shrinks back after a beat, in seconds.
const PULSE_FALL = 0.12;
// The flash falls this long before crossing the line, in seconds, and its path in px.
const FLASH_FALL = 0.4;
const FLASH_LINE_Y = 105;

// Each step: its clock (seconds), the setting it calibrates, and its texts.
const STEPS = {
    audio: {
        field: 'offset',
        now: () => contextTimeAt(ac),
        at: (ms) => contextTimeAt(ac, ms),
        note: '每听到一声咔哒，就按下任意轨道键或点击屏幕，至少 8 次',
        lean: ['（偏晚）', '（偏早）'],
    },
    visual: {
        field: 'visualOffset',
        now: () => performance.now() / 1000,
        at: (ms) => ms / 1000,
        note: '每当光块落到横线上，就按下任意轨道键或点击屏幕，至少 8 次（无声）',
        lean: ['（画面偏晚）', '（画面偏早）'],
    },
};

let step = STEPS.audio;
let beats = [];
let taps = [];
// A wide spread's apply waits for a second press of the button.
let confirming = false;
let pulseId = 0;
// Back to the settings screen, given by the flow.
let back = () => {};

const ready = () => step === STEPS.visual || !!ac;

function tapsText(enough) {
    if (!ready()) return '音频初始化失败，点「重新开始」再试';
    return enough ? `已敲击 ${taps.length} 次` : `已敲击 ${taps.length} 次，至少 ${CALIB_MIN_TAPS} 次后显示结果`;
}

function render() {
    const enough = taps.length >= CALIB_MIN_TAPS;
    setText('calibTaps', tapsText(enough));
    let text = '';
    let warn = '';
    if (enough) {
        const { median, spread } = summarize(taps);
        const lean = median > 0 ? step.lean[0] : median < 0 ? step.lean[1] : '';
        text = `中位偏差 ${signedMs(median)}${lean} · 波动 ±${spread} ms`;
        if (spread > SPREAD_WARN_MS) {
            warn = confirming
                ? '波动较大，结果可能不准；再点一次「确认应用」仍然使用它'
                : `波动超过 ±${SPREAD_WARN_MS} ms，结果可能不准，建议重新校准`;
        }
    }
    setText('calibResult', text);
    setText('calibWarn', warn);
    const apply = buttonById('calibApply');
    if (apply) {
        apply.disabled = !enough;
        apply.textContent = confirming ? '确认应用' : '应用';
    }
}

function showStep() {
    for (const [name, id] of [
        ['audio', 'calibStepAudio'],
        ['visual', 'calibStepVisual'],
    ]) {
        byId(id)?.classList.toggle('on', STEPS[name] === step);
    }
    setText('calibStepNote', step.note);
    byId('calibPulse')?.classList.toggle('hidden', step !== STEPS.audio);
    byId('calibLane')?.classList.toggle('hidden', step !== STEPS.visual);
}

// The target swells on each click; the flash falls onto its line on each beat.
function drawBeat(now) {
    const last = beats.findLast((b) => b <= now);
    if (step === STEPS.audio) {
        const el = byId('calibPulse');
        if (!el) return;
        const k = last === undefined ? 0 : Math.exp(-(now - last) / PULSE_FALL);
        el.style.transform = `scale(${(1 + 0.4 * k).toFixed(3)})`;
        el.style.opacity = (0.35 + 0.65 * k).toFixed(3);
        return;
    }
    const el = byId('calibFlash');
    if (!el) return;
    const next = beats.find((b) => b > now);
    // Falling towards the next beat, or just past the last one and fading.
    const d = next !== undefined && next - now <= FLASH_FALL ? now - next : last !== undefined ? now - last : -1;
    const shown = d >= -FLASH_FALL && d <= BEAT - FLASH_FALL;
    const y = FLASH_LINE_Y * (1 + d / FLASH_FALL);
    el.style.transform = `translateY(${y.toFixed(1)}px)`;
    el.style.opacity = shown ? (d <= 0 ? 1 : Math.max(0, 1 - d / 0.1)).toFixed(3) : '0';
}

function pulse() {
    pulseId = requestAnimationFrame(pulse);
    if (!ready()) return;
    drawBeat(step.now());
}

function restart() {
    // A context that could not be made at the opening gets another try.
    if (step === STEPS.audio) ensureAudio();
    taps = [];
    confirming = false;
    stopClickTrack();
    beats = [];
    if (ready()) {
        const now = step.now();
        if (step === STEPS.audio) beats = startClickTrack(ac.currentTime + LEAD, BEAT, CALIB_BEATS);
        else for (let i = 0; i < CALIB_BEATS; i++) beats.push(now + LEAD + i * BEAT);
    }
    render();
}

function chooseStep(name) {
    step = STEPS[name];
    showStep();
    restart();
}

export function openCalibration() {
    releaseFocus();
    setMode('calibrate');
    step = STEPS.audio;
    showStep();
    restart();
    cancelAnimationFrame(pulseId);
    pulse();
}

export function leaveCalibration() {
    stopClickTrack();
    cancelAnimationFrame(pulseId);
    beats = [];
    back();
}

// A tap stamped at page time ms, on the step's clock.
function tap(ms) {
    if (S.mode !== 'calibrate' || !ready()) return;
    const now = step.now();
    const at = Number.isFinite(ms) ? tapTime(step.at(ms), now) : now;
    const err = tapError(at, beats);
    if (err === null) return;
    taps.push(err * 1000);
    confirming = false;
    render();
}

// Lane keys tap; Esc leaves through the input's own Esc handling.
function onKey(e) {
    if (S.mode !== 'calibrate' || KEYMAP[e.code] === undefined) return;
    e.preventDefault();
    if (!e.repeat) tap(e.timeStamp);
}

function apply() {
    if (taps.length < CALIB_MIN_TAPS) return;
    const { median, spread } = summarize(taps);
    if (spread > SPREAD_WARN_MS && !confirming) {
        confirming = true;
        render();
        return;
    }
    SETTINGS[step.field] = offsetFrom(median);
    saveSettings();
    leaveCalibration();
}

export function installCalibration(moves) {
    back = moves.back;
    window.addEventListener('keydown', onKey);
    byId('calibScreen')?.addEventListener('pointerdown', (e) => {
        const target = /** @type {Element} */ (e.target);
        if (!target.closest('button')) tap(e.timeStamp);
    });
    onClick('calibApply', apply);
    onClick('calibRestart', restart);
    onClick('calibBack', leaveCalibration);
    onClick('calibStepAudio', () => chooseStep('audio'));
    onClick('calibStepVisual', () => chooseStep('visual'));
    // The current step's beats, in seconds of its clock (the visual step's is the page's).
    registerHooks({ calibBeats: () => [...beats] });
}
