// The settings screen (sliders, pickers, toggles, key grid) and the About screen.
import { S } from './state.js';
import { SETTINGS, ABOUT, OFFSET_MIN, OFFSET_MAX, SPEED_MIN, SPEED_MAX, saveSettings, round2 } from './settings.js';
import { signedMs } from './calibration.js';
import { keyLabel } from './keys.js';
import { rebindLane, slotKey, setRebindListener, toggleCapture, endCapture, onCaptureKey } from './key-rebind.js';
import { byId, inputById, linkById, elementsOf, onClick, setText, releaseFocus } from './dom.js';
import { setMode } from './screens.js';
import { ensureAudio } from '../audio/context.js';
import { playHit } from '../audio/hits.js';
import { applyVolumes } from '../audio/volume.js';
import { startEndMusic, stopEndMusic } from '../audio/end-music.js';
import { computeLayout, approach } from '../presentation/layout.js';
import { clamp } from '../presentation/draw-helpers.js';

const PREVIEW_GAP_MS = 170;
const LONG_LABEL_PX = '11px';
const HINT_LISTENING = '现在按下要绑定的新按键，Esc 取消';
const HINT_IDLE = '点击下方键位，再按键盘上的新按键即可更换';

let lastPreview = -Infinity;
// The home screen as it is, given at install: where the settings screen's back leads.
let toHome = () => {};

function setToggle(id, on) {
    const t = byId(id);
    if (!t) return;
    t.classList.toggle('on', on);
    t.setAttribute('aria-pressed', on ? 'true' : 'false');
}

function markPicks(attr, value) {
    for (const b of elementsOf(`.hpick[data-${attr}]`)) {
        b.classList.toggle('on', b.dataset[attr] === value);
    }
}

export function syncKeysUI() {
    for (const b of elementsOf('.keybtn')) {
        const lane = Number(b.dataset.lane);
        const label = /** @type {HTMLElement | null} */ (b.querySelector('.klab'));
        const listening = lane === rebindLane;
        b.classList.toggle('listening', listening);
        if (!label) continue;
        const code = slotKey(lane);
        const text = listening ? '按下按键' : code ? keyLabel(code) : '无';
        label.textContent = text;
        label.style.fontSize = !listening && text.length > 3 ? LONG_LABEL_PX : '';
    }
    const hint = byId('keysHint');
    if (hint) hint.textContent = rebindLane >= 0 ? HINT_LISTENING : HINT_IDLE;
}

export function syncSettingsUI() {
    const speed = inputById('speedRange');
    if (speed) speed.value = String(SETTINGS.speed);
    const speedVal = byId('speedVal');
    if (speedVal) speedVal.textContent = `${SETTINGS.speed.toFixed(2)}x`;
    // The time a note takes from the top to the line at this speed.
    setText('speedMs', `${Math.round(approach * 1000)} ms`);
    const offset = inputById('offsetRange');
    if (offset) offset.value = String(SETTINGS.offset);
    setText('offsetVal', signedMs(SETTINGS.offset));
    const visual = inputById('visualOffsetRange');
    if (visual) visual.value = String(SETTINGS.visualOffset);
    setText('visualOffsetVal', signedMs(SETTINGS.visualOffset));
    const vol = inputById('hitRange');
    if (vol) vol.value = String(SETTINGS.hitVol);
    const volVal = byId('hitVal');
    if (volVal) volVal.textContent = `${Math.round(SETTINGS.hitVol * 100)}%`;
    for (const [field, id] of VOLUMES) {
        const range = inputById(`${id}Range`);
        if (range) range.value = String(SETTINGS[field]);
        setText(`${id}Val`, `${Math.round(SETTINGS[field] * 100)}%`);
    }
    markPicks('h', SETTINGS.hitSet);
    markPicks('e', SETTINGS.endSet);
    setToggle('autoToggle', SETTINGS.auto);
    setToggle('chordToggle', SETTINGS.chordHint);
    setToggle('meterToggle', SETTINGS.errorMeter);
    setToggle('earlyLateToggle', SETTINGS.earlyLate);
    syncKeysUI();
}

// A slider's value rounded to two decimals and clamped, or null for a non-number.
function sliderValue(input, lo, hi) {
    const v = parseFloat(input.value);
    return Number.isNaN(v) ? null : clamp(round2(v), lo, hi);
}

// The master and music sliders: settings field and element id stem.
const VOLUMES = [
    ['masterVol', 'master'],
    ['musicVol', 'music'],
];

function onSpeedInput(e) {
    const v = sliderValue(e.target, SPEED_MIN, SPEED_MAX);
    if (v === null) return;
    SETTINGS.speed = v;
    S.speed = v;
    computeLayout();
    syncSettingsUI();
}

// The audio and the visual offset sliders: whole milliseconds within the offsets' range.
const onMsInput = (field) => (e) => {
    const v = parseInt(e.target.value, 10);
    if (Number.isNaN(v)) return;
    SETTINGS[field] = clamp(v, OFFSET_MIN, OFFSET_MAX);
    syncSettingsUI();
};

function previewHit() {
    ensureAudio();
    playHit();
}

function onVolumeInput(e) {
    const v = sliderValue(e.target, 0, 1);
    if (v === null) return;
    SETTINGS.hitVol = v;
    syncSettingsUI();
    const now = performance.now();
    if (now - lastPreview > PREVIEW_GAP_MS) {
        lastPreview = now;
        previewHit();
    }
}

function onLevelInput(field, e) {
    const v = sliderValue(e.target, 0, 1);
    if (v === null) return;
    SETTINGS[field] = v;
    applyVolumes();
    syncSettingsUI();
}

function pickHit(key) {
    SETTINGS.hitSet = key;
    syncSettingsUI();
    saveSettings();
    if (key !== 'none') playHit();
}

function pickEnd(key) {
    SETTINGS.endSet = key;
    syncSettingsUI();
    saveSettings();
    if (key === 'none') stopEndMusic();
    else startEndMusic();
}

function flip(field) {
    SETTINGS[field] = !SETTINGS[field];
    if (field === 'auto') S.auto = SETTINGS.auto;
    syncSettingsUI();
    saveSettings();
}

export function openSettings() {
    releaseFocus();
    // The hit samples decode while the player looks at the screen, ready for the first preview.
    ensureAudio();
    syncSettingsUI();
    setMode('settings');
}

// Leaving settings ends the preview music and any key capture.
function closeSettings(home) {
    stopEndMusic();
    endCapture();
    home();
}

export const leaveSettings = () => closeSettings(toHome);

export function openAbout() {
    releaseFocus();
    setMode('about');
}

function fillAbout() {
    const author = byId('aboutAuthor');
    if (author) author.textContent = ABOUT.author;
    const link = linkById('aboutLink');
    if (!link) return;
    link.textContent = ABOUT.linkLabel;
    link.href = ABOUT.url;
}

function on(id, type, fn) {
    byId(id)?.addEventListener(type, fn);
}

// home shows the home screen as it is; goHome also ends what runs; calibrate opens the
// calibration screen.
export function installSettingsScreen({ home, goHome, calibrate }) {
    toHome = home;
    setRebindListener(syncKeysUI);
    window.addEventListener('keydown', onCaptureKey, true);
    fillAbout();
    on('speedRange', 'input', onSpeedInput);
    on('speedRange', 'change', saveSettings);
    on('offsetRange', 'input', onMsInput('offset'));
    on('offsetRange', 'change', saveSettings);
    on('visualOffsetRange', 'input', onMsInput('visualOffset'));
    on('visualOffsetRange', 'change', saveSettings);
    onClick('btnCalib', () => closeSettings(calibrate));
    on('hitRange', 'input', onVolumeInput);
    on('hitRange', 'change', saveSettings);
    for (const [field, id] of VOLUMES) {
        on(`${id}Range`, 'input', (e) => onLevelInput(field, e));
        on(`${id}Range`, 'change', saveSettings);
    }
    for (const b of elementsOf('.hpick[data-h]')) {
        b.addEventListener('click', () => pickHit(b.dataset.h));
    }
    for (const b of elementsOf('.hpick[data-e]')) {
        b.addEventListener('click', () => pickEnd(b.dataset.e));
    }
    on('autoToggle', 'click', () => flip('auto'));
    on('chordToggle', 'click', () => flip('chordHint'));
    on('meterToggle', 'click', () => flip('errorMeter'));
    on('earlyLateToggle', 'click', () => flip('earlyLate'));
    for (const b of elementsOf('.keybtn')) {
        b.addEventListener('click', () => {
            b.blur();
            toggleCapture(Number(b.dataset.lane));
        });
    }
    on('setBack', 'click', leaveSettings);
    on('aboutBack', 'click', () => goHome());
}
