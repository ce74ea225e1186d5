// Hit sounds: the five built-in samples, decoded per audio context, one short voice per hit.
import { SETTINGS } from '../core/settings.js';
import { ac, hitBus, revSend } from './context.js';

// Evens out the samples' loudness.
export const HIT_GAIN = { phigros: 1.0, air: 1.45, ice: 0.37, skeai: 0.86, milthm: 0.45 };
const FALLBACK_HIT = 'phigros';
const RETRY_MS = 110;
const RETRY_MAX = 4;
const REVERB_SEND = 0.08;

// Sample key -> Base64 text of its WAV file, handed over by the page at boot.
export const HIT_SRC = {};
// Sample key -> decoded buffer for the current context; a key is absent until it decodes.
export let HIT_SET = null;

export function setHitSources(map) {
    for (const k of Object.keys(HIT_SRC)) delete HIT_SRC[k];
    Object.assign(HIT_SRC, map);
}

function base64Bytes(text) {
    const bin = atob(text);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return bytes;
}

export function loadHitSets(ctx = ac) {
    const set = {};
    HIT_SET = set;
    for (const [key, text] of Object.entries(HIT_SRC)) {
        try {
            ctx.decodeAudioData(base64Bytes(text).buffer).then(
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

// res does not change the sound; it is only carried into a retry.
export function playHit(res) {
    const ctx = ac;
    if (!ctx || ctx.state === 'closed') return;
    if (ctx.state === 'suspended') {
        try {
            ctx.resume().catch(() => {});
        } catch {
            // Resuming is best effort; the hit still goes on.
        }
    }
    if (SETTINGS.hitVol <= 0.001 || SETTINGS.hitSet === 'none') return;
    const key = sampleKey();
    const buf = HIT_SET && HIT_SET[key];
    if (!buf) {
        // Still decoding: one allowance of retries is shared by every early hit.
        if (playHit.n < RETRY_MAX) {
            playHit.n++;
            setTimeout(() => playHit(res), RETRY_MS);
        }
        return;
    }
    playHit.n = 0;
    try {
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
    } catch {
        // A voice that cannot start is dropped.
    }
}
playHit.n = 0;
