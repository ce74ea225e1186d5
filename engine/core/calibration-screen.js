// The calibration screen: a click track, a target that swells on each beat, the player's taps.
// The taps' median is offered as the audio offset.
import { S } from './state.js';
import { SETTINGS, saveSettings } from './settings.js';
import { KEYMAP } from './keys.js';
import { CALIB_BPM, CALIB_BEATS, CALIB_MIN_TAPS, tapError, summarize, offsetFrom, signedMs } from './calibration.js';
import { byId, buttonById, onClick, setText, releaseFocus } from './dom.js';
import { setMode } from './screens.js';
import { ac, ensureAudio } from '../audio/context.js';
import { contextTimeAt } from '../audio/clock.js';
import { startClickTrack, stopClickTrack } from '../audio/click-track.js';

const BEAT = 60 / CALIB_BPM;
// The first click sounds this long after the screen opens, time to get ready.
const LEAD = 1.0;
// How fast the target shrinks back after a beat, in seconds.
const PULSE_FALL = 0.12;

let beats = [];
let taps = [];
let pulseId = 0;
// Back to the settings screen, given by the flow.
let back = () => {};

const clockNow = () => contextTimeAt(ac);

function render() {
    const enough = taps.length >= CALIB_MIN_TAPS;
    setText(
        'calibTaps',
        enough ? `已敲击 ${taps.length} 次` : `已敲击 ${taps.length} 次，至少 ${CALIB_MIN_TAPS} 次后显示结果`,
    );
    let text = '';
    if (enough) {
        const { median, spread } = summarize(taps);
        const lean = median > 0 ? '（偏晚）' : median < 0 ? '（偏早）' : '';
        text = `中位偏差 ${signedMs(median)}${lean} · 波动 ±${spread} ms`;
    }
    setText('calibResult', text);
    const apply = buttonById('calibApply');
    if (apply) apply.disabled = !enough;
}

function pulse() {
    pulseId = requestAnimationFrame(pulse);
    const el = byId('calibPulse');
    if (!el || !ac) return;
    const now = clockNow();
    const last = beats.filter((b) => b <= now).at(-1);
    const k = last === undefined ? 0 : Math.exp(-(now - last) / PULSE_FALL);
    el.style.transform = `scale(${(1 + 0.4 * k).toFixed(3)})`;
    el.style.opacity = (0.35 + 0.65 * k).toFixed(3);
}

function restart() {
    taps = [];
    beats = ac ? startClickTrack(ac.currentTime + LEAD, BEAT, CALIB_BEATS) : [];
    render();
}

export function openCalibration() {
    releaseFocus();
    ensureAudio();
    setMode('calibrate');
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

// A tap stamped at page time ms, on the audio clock and never later than now.
function tap(ms) {
    if (S.mode !== 'calibrate' || !ac) return;
    const err = tapError(Math.min(clockNow(), contextTimeAt(ac, ms)), beats);
    if (err === null) return;
    taps.push(err * 1000);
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
    SETTINGS.offset = offsetFrom(summarize(taps).median);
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
}
