// The player's preferences, their stored copy and the checks applied when it is read back.
import { S } from './state.js';
import { rebuildKeymap } from './keys.js';
import { HIT_GAIN, END_MAP } from '../audio/sound-sets.js';
import { storeText } from './durable-store.js';

export const SETTINGS_KEY = 'veloxa.settings.v1';
const DEFAULT_KEYS = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];
// Held to restart a run; never one of the lane keys.
const DEFAULT_RETRY_KEY = 'Backquote';

// Credit and profile link shown on the About screen.
export const ABOUT = {
    author: 'kilnlight',
    linkLabel: '前往 kilnlight 的频道主页',
    url: 'https://frametide.example/@kilnlight',
};

function defaults() {
    return {
        speed: 1,
        auto: false,
        chordHint: false,
        hitVol: 0.8,
        hitSet: 'none',
        endSet: 'none',
        keys: [...DEFAULT_KEYS],
        offset: 0,
        masterVol: 1,
        musicVol: 1,
        retryKey: DEFAULT_RETRY_KEY,
        visualOffset: 0,
        errorMeter: false,
        earlyLate: false,
    };
}

export const SETTINGS = defaults();

// The audio offset in milliseconds: positive when the sound reaches the ears late. The visual
// offset has the same range: positive when the picture reaches the eyes late.
export const OFFSET_MIN = -300;
export const OFFSET_MAX = 300;

export const SPEED_MIN = 0.5;
export const SPEED_MAX = 4;

// Speed and volume are kept to two decimals, as loaded and as set by the sliders.
export const round2 = (x) => Math.round(x * 100) / 100;
const inRange = (v, lo, hi) => typeof v === 'number' && v >= lo && v <= hi;
const isKeyOf = (map, v) => typeof v === 'string' && Object.hasOwn(map, v);

// Key codes are short names (the longest standard ones, such as LaunchApplication1, have 18); a
// longer text is no key, and its label would be drawn on every frame.
const KEY_CODE_MAX = 32;

const isKeyCode = (c) => typeof c === 'string' && c !== '' && c.length <= KEY_CODE_MAX;

function validKeys(v) {
    return Array.isArray(v) && v.length === 4 && v.every(isKeyCode) && new Set(v).size === 4;
}

// A stored retry key that a lane now holds gives way to the default, or to none when a lane
// holds that too: a lane key always plays its lane.
function retryKeyOf(stored, lanes) {
    const free = (c) => !lanes.includes(c);
    if (isKeyCode(stored) && free(stored)) return stored;
    return free(DEFAULT_RETRY_KEY) ? DEFAULT_RETRY_KEY : '';
}

function readStored() {
    try {
        const text = localStorage.getItem(SETTINGS_KEY);
        return JSON.parse(text ?? '{}') ?? {};
    } catch {
        return null;
    }
}

// Each field is judged by itself: a bad field falls back alone, the others still load.
function applyStored(rec) {
    if (inRange(rec.speed, SPEED_MIN, SPEED_MAX)) SETTINGS.speed = round2(rec.speed);
    SETTINGS.auto = Boolean(rec.auto);
    if (inRange(rec.hitVol, 0, 1)) SETTINGS.hitVol = round2(rec.hitVol);
    if (rec.hitSet === 'none' || isKeyOf(HIT_GAIN, rec.hitSet)) SETTINGS.hitSet = rec.hitSet;
    if (rec.endSet) SETTINGS.endSet = isKeyOf(END_MAP, rec.endSet) ? rec.endSet : 'none';
    if (typeof rec.chordHint === 'boolean') SETTINGS.chordHint = rec.chordHint;
    if (validKeys(rec.keys)) SETTINGS.keys = [...rec.keys];
    // Whole milliseconds; a record from before the offset existed has none and keeps 0.
    if (inRange(rec.offset, OFFSET_MIN, OFFSET_MAX)) SETTINGS.offset = Math.round(rec.offset);
    // Records from before the volumes and the retry key keep full volume and the default key.
    if (inRange(rec.masterVol, 0, 1)) SETTINGS.masterVol = round2(rec.masterVol);
    if (inRange(rec.musicVol, 0, 1)) SETTINGS.musicVol = round2(rec.musicVol);
    SETTINGS.retryKey = retryKeyOf(rec.retryKey, SETTINGS.keys);
    // Likewise the timing aids, which older records lack: they stay at their defaults.
    if (inRange(rec.visualOffset, OFFSET_MIN, OFFSET_MAX)) SETTINGS.visualOffset = Math.round(rec.visualOffset);
    if (typeof rec.errorMeter === 'boolean') SETTINGS.errorMeter = rec.errorMeter;
    if (typeof rec.earlyLate === 'boolean') SETTINGS.earlyLate = rec.earlyLate;
}

export function loadSettings() {
    Object.assign(SETTINGS, defaults());
    const rec = readStored();
    if (rec) applyStored(rec);
    S.speed = SETTINGS.speed;
    S.auto = SETTINGS.auto;
    rebuildKeymap(SETTINGS.keys);
}

// A failed write leaves the settings in effect for this page only.
export function saveSettings() {
    const { speed, auto, chordHint, hitVol, hitSet, endSet, keys, offset } = SETTINGS;
    const { masterVol, musicVol, retryKey, visualOffset, errorMeter, earlyLate } = SETTINGS;
    const rec = {
        ...{ speed, auto, chordHint, hitVol, hitSet, endSet, keys, offset, masterVol, musicVol, retryKey },
        ...{ visualOffset, errorMeter, earlyLate },
    };
    storeText(SETTINGS_KEY, JSON.stringify(rec));
}
