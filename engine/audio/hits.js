// Hit sounds: the five built-in samples, decoded per audio context, one short voice per hit.
import { on } from '../core/events.js';
import { base64Decode } from '../core/base64.js';
import { SETTINGS } from '../core/settings.js';
import { HIT_GAIN } from './sound-sets.js';
import { ac, hitBus, revSend, resumeAudio } from './context.js';

const FALLBACK_HIT = 'phigros';
const RETRY_MS = 110;
const RETRY_MAX = 4;
const REVERB_SEND = 0.08;

// Sample key -> Base64 text of its WAV file, handed over by the page at boot.
export const HIT_SRC = {};
// Sample key -> decoded buffer for the current context; a key is absent until it decodes.
export let HIT_SET = null;
// Retries spent by hits that found their sample still decoding; one allowance for all of them.
let retries = 0;

export const retriesSpent = () => retries;

export function setHitSources(map) {
    for (const k of Object.keys(HIT_SRC)) delete HIT_SRC[k];
    Object.assign(HIT_SRC, map);
}

// A new context decodes afresh and gets a fresh allowance of retries.
export function loadHitSets(ctx = ac) {
    const set = {};
    HIT_SET = set;
    retries = 0;
    for (const [key, text] of Object.entries(HIT_SRC)) {
        try {
            ctx.decodeAudioData(base64Decode(text).buffer).then(
                (buf) => {
                    set[key] = buf;
                },
                () => {},
            );
        } catch {
            // A malformed sample simply stays absent.
        }
    }
}

function sampleKey() {
    return Object.hasOwn(HIT_SRC, SETTINGS.hitSet) ? SETTINGS.hitSet : FALLBACK_HIT;
}

function voice(ctx, buf, key) {
    const src = ctx.createBufferSource();
    src.buffer = buf;
    src.playbackRate.value = 0.985 + 0.03 * Math.random();
    const gain = ctx.createGain();
    gain.gain.value = 0.95 * SETTINGS.hitVol * HIT_GAIN[key];
    const send = ctx.createGain();
    send.gain.value = REVERB_SEND;
    src.connect(gain);
    gain.connect(hitBus);
    gain.connect(send);
    send.connect(revSend);
    src.onended = () => {
        try {
            src.disconnect();
            gain.disconnect();
            send.disconnect();
        } catch {
            // Already gone with its context.
        }
    };
    src.start();
}

export function playHit() {
    if (!ac || ac.state === 'closed') return;
    resumeAudio();
    soundHit();
}

// Only the press itself resumes the clock: by the time a retry fires, the run may have been
// paused on purpose, and a retry must not start the music under the pause card.
function soundHit() {
    const ctx = ac;
    if (!ctx || ctx.state === 'closed') return;
    if (SETTINGS.hitVol <= 0.001 || SETTINGS.hitSet === 'none') return;
    const key = sampleKey();
    const buf = HIT_SET && HIT_SET[key];
    if (!buf) {
        // Still decoding: one allowance of retries is shared by every early hit.
        if (retries < RETRY_MAX) {
            retries++;
            setTimeout(soundHit, RETRY_MS);
        }
        return;
    }
    retries = 0;
    try {
        voice(ctx, buf, key);
    } catch {
        // A voice that cannot start is dropped.
    }
}

// Every new context decodes the samples; every graded head but a miss sounds.
export function installHitSounds() {
    on('audio-ready', loadHitSets);
    on('judge', (note, grade) => {
        if (grade !== 'miss') playHit();
    });
}
