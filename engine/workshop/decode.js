// Music decoded into an audio buffer without holding the page.
// The context's own decoder hands its result over in one task that grows with the music's
// length (about 220 ms for 12 minutes of stereo), so WAV samples are read here a stretch per
// task, and MP3 frames and Ogg Vorbis and Opus packets go one by one through the platform's
// asynchronous audio decoder; both fill a buffer at the file's own rate a piece at a time.
// Other formats go to the context's decoder only when short enough, as their length read
// beforehand from a media element says. On an engine without the asynchronous decoder, MP3 and
// Ogg go to the context's decoder too, up to the length any music may have.
import { taskShare } from '../core/tasks.js';
import { decodeAudio } from '../audio/context.js';
import { wavLayout, wavSamples } from './wav.js';
import { mp3Frames } from './mp3.js';
import { oggPackets } from './ogg.js';
import { MUSIC_MAX_SEC, OTHER_MAX_SEC, musicTooLong, otherTooLong } from './limits.js';

const WAV_SLICE = 32768;
// Frames handed to the decoder ahead of its output.
const QUEUE = 64;
const METADATA_MS = 10000;
const STAMP_US = 1000;

// A refusal carries the hint that names its reason; any other failure is a decoding failure.
function refusal(hint) {
    return Object.assign(new Error(hint), { hint });
}

function checkLength(seconds) {
    if (seconds > MUSIC_MAX_SEC) throw refusal(musicTooLong(seconds));
}

async function decodeWav(ctx, bytes, wav) {
    checkLength(wav.frames / wav.rate);
    const buf = ctx.createBuffer(wav.channels, wav.frames, wav.rate);
    const slice = new Float32Array(WAV_SLICE);
    const share = taskShare();
    for (let from = 0; from < wav.frames; from += slice.length) {
        if (share.spent()) await share.next();
        const part = slice.subarray(0, Math.min(WAV_SLICE, wav.frames - from));
        for (let ch = 0; ch < wav.channels; ch++) {
            wavSamples(bytes, wav, ch, from, part);
            buf.copyToChannel(part, ch, from);
        }
    }
    return buf;
}

// A stream's chunks (MP3 frames, Ogg packets) through the platform's decoder, which runs off the
// page's thread and hands what it decodes over a little at a time; the sound goes into the
// buffer from the music's first sample (`skip` frames in) to its end.
async function decodeStream(ctx, stream) {
    const buf = ctx.createBuffer(stream.channels, stream.length, stream.rate);
    let at = -stream.skip;
    let failed = null;
    let plane = new Float32Array(0);
    const take = (data) => {
        const n = data.numberOfFrames;
        if (data.sampleRate !== stream.rate || data.numberOfChannels !== stream.channels)
            throw new Error('format changed');
        if (plane.length < n) plane = new Float32Array(n);
        const from = Math.max(0, -at);
        const to = Math.min(n, buf.length - at);
        for (let ch = 0; ch < stream.channels && to > from; ch++) {
            data.copyTo(plane, { planeIndex: ch, format: 'f32-planar' });
            buf.copyToChannel(plane.subarray(from, to), ch, at + from);
        }
        at += n;
    };
    const decoder = new AudioDecoder({
        output: (data) => {
            try {
                if (!failed) take(data);
            } catch (e) {
                failed = e;
            } finally {
                data.close();
            }
        },
        error: (e) => {
            failed = failed || e;
        },
    });
    try {
        decoder.configure(stream.config);
        const share = taskShare();
        for (let i = 0; i < stream.count && !failed; i++) {
            // The decoder is kept a few chunks ahead of its output.
            while (share.spent() || decoder.decodeQueueSize >= QUEUE) await share.next();
            if (failed) break;
            // Times only need to rise: the sound is placed by its order.
            decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: i * STAMP_US, data: stream.chunk(i) }));
        }
        if (!failed) await decoder.flush();
    } finally {
        if (decoder.state !== 'closed') decoder.close();
    }
    if (failed) throw failed;
    return buf;
}

// The music's length in seconds as a media element reads it, NaN where it cannot.
function mediaSeconds(bytes) {
    return new Promise((resolve) => {
        const url = URL.createObjectURL(new Blob([bytes]));
        const media = new Audio();
        const done = (seconds) => {
            clearTimeout(timer);
            media.onloadedmetadata = media.onerror = null;
            media.removeAttribute('src');
            media.load();
            URL.revokeObjectURL(url);
            resolve(seconds);
        };
        const timer = setTimeout(() => done(NaN), METADATA_MS);
        media.onloadedmetadata = () => done(media.duration);
        media.onerror = () => done(NaN);
        media.preload = 'metadata';
        media.src = url;
    });
}

async function decodeOther(ctx, bytes) {
    const seconds = await mediaSeconds(bytes);
    if (Number.isNaN(seconds)) throw new Error('not music');
    if (!(seconds <= OTHER_MAX_SEC)) throw refusal(otherTooLong());
    return decodeAudio(ctx, bytes);
}

// Whether the platform's audio decoder takes a stream: an engine without one, or without the
// codec, leaves the music to the context's decoder and its limit.
async function decodable(config) {
    if (typeof AudioDecoder !== 'function') return false;
    try {
        return (await AudioDecoder.isConfigSupported(config)).supported === true;
    } catch {
        return false;
    }
}

// The decoded music of the file's bytes (an ArrayBuffer, which the context's decoder may
// consume). Rejects with an error whose `hint` names a stated limit, or with a plain error
// when the bytes are not music.
export async function decodeMusic(ctx, bytes) {
    const view = new Uint8Array(bytes);
    const wav = wavLayout(view);
    if (wav && wav.frames > 0) return decodeWav(ctx, view, wav);
    const stream = (await mp3Frames(view)) || (await oggPackets(view));
    if (!stream || stream.length === 0) return decodeOther(ctx, bytes);
    checkLength(stream.length / stream.rate);
    if (await decodable(stream.config)) return decodeStream(ctx, stream);
    // An engine without the platform's decoder for it still takes the music, through the
    // context's decoder, whose one handover grows with the music's length.
    return decodeAudio(ctx, bytes);
}
