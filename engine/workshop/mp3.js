// MP3 files cut into their frames, with the encoder delay and padding a LAME tag states.
// A decoder is fed one frame at a time; the delay and padding are dropped so that the music
// starts at its first real sample, as the browser's own decoder gives it.
import { taskShare } from '../core/tasks.js';
import { asciiAt } from '../core/bytes.js';

// Kilobits a second by bitrate index: MPEG-1 Layer III, then MPEG-2 and 2.5 Layer III.
const KBPS_1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320];
const KBPS_2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160];
// Sample rates by index for MPEG-1; MPEG-2 halves them and MPEG-2.5 quarters them.
const RATES_1 = [44100, 48000, 32000];
// The decoder's own delay, which a LAME tag's figures leave out.
const DECODER_DELAY = 529;
// The first frame lies this close after the ID3 tags, or the bytes are not taken for MP3: two
// headers in a row can occur by chance deep inside another format's data.
const FIRST_WITHIN = 65536;
// Other containers, whose data is never searched for frames.
const OTHER_MAGIC = ['OggS', 'fLaC', 'RIFF'];

// The header of a Layer III frame at `at`, or null: { rate, channels, size (bytes), samples
// (frames of sound it holds), mpeg1 }. Free-format frames (no bitrate) are not read.
export function mp3Header(bytes, at) {
    if (at + 4 > bytes.length || bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) return null;
    const version = (bytes[at + 1] >> 3) & 3;
    const layer = (bytes[at + 1] >> 1) & 3;
    const bitIndex = bytes[at + 2] >> 4;
    const rateIndex = (bytes[at + 2] >> 2) & 3;
    if (version === 1 || layer !== 1 || bitIndex === 0 || bitIndex === 15 || rateIndex === 3) return null;
    const mpeg1 = version === 3;
    const rate = RATES_1[rateIndex] / (mpeg1 ? 1 : version === 2 ? 2 : 4);
    const kbps = (mpeg1 ? KBPS_1 : KBPS_2)[bitIndex];
    const pad = (bytes[at + 2] >> 1) & 1;
    const size = Math.floor(((mpeg1 ? 144 : 72) * kbps * 1000) / rate) + pad;
    const channels = bytes[at + 3] >> 6 === 3 ? 1 : 2;
    return { rate, channels, size, samples: mpeg1 ? 1152 : 576, mpeg1 };
}

// Bytes of the ID3v2 tags at the start.
function id3Length(bytes) {
    let at = 0;
    while (at + 10 <= bytes.length && bytes[at] === 0x49 && bytes[at + 1] === 0x44 && bytes[at + 2] === 0x33) {
        const size =
            ((bytes[at + 6] & 0x7f) << 21) |
            ((bytes[at + 7] & 0x7f) << 14) |
            ((bytes[at + 8] & 0x7f) << 7) |
            (bytes[at + 9] & 0x7f);
        at += 10 + size + (bytes[at + 5] & 0x10 ? 10 : 0);
    }
    return at;
}

// A frame of one rate and channel count with `like`. Found by searching, it must also be
// followed by another where its length says, so that stray bytes that look like a header are
// not taken for one.
function frameAt(bytes, at, like, searching) {
    const h = mp3Header(bytes, at);
    if (!h || (like && (h.rate !== like.rate || h.channels !== like.channels))) return null;
    if (!searching || at + h.size === bytes.length) return h;
    const next = mp3Header(bytes, at + h.size);
    return next && next.rate === h.rate && next.channels === h.channels ? h : null;
}

// Where the next frame starts at or after `from`, or −1.
function findFrame(bytes, from, like) {
    for (let at = bytes.indexOf(0xff, from); at >= 0; at = bytes.indexOf(0xff, at + 1)) {
        if (frameAt(bytes, at, like, true)) return at;
    }
    return -1;
}

// The encoder's delay and padding from a Xing or Info frame's LAME tag; a tag frame is silence
// of its own and is never decoded ({ tag: false } when the frame is music; `lame` when the
// figures were there).
function lameTag(bytes, at, h) {
    const side = h.mpeg1 ? (h.channels === 1 ? 17 : 32) : h.channels === 1 ? 9 : 17;
    const x = at + 4 + side;
    const word = asciiAt(bytes, x, 4);
    if (word === 'VBRI' || asciiAt(bytes, at + 36, 4) === 'VBRI') return { tag: true, lame: false };
    if (word !== 'Xing' && word !== 'Info') return { tag: false, lame: false };
    const flags = bytes[x + 7];
    const lame = x + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (lame + 24 > at + h.size) return { tag: true, lame: false };
    const d = lame + 21;
    return {
        tag: true,
        lame: true,
        delay: (bytes[d] << 4) | (bytes[d + 1] >> 4),
        padding: ((bytes[d + 1] & 15) << 8) | bytes[d + 2],
    };
}

// The frames of an MP3 file as a stream for the platform's decoder, or null when the bytes are
// not one; walked a stretch per task. Stray bytes between frames and a trailing tag are stepped
// over. The stream: { config (for the decoder), rate, channels, count and chunk(i) (the
// frames), skip (decoded frames of sound before the music's first sample), length (frames of
// sound in the music) }.
export async function mp3Frames(bytes) {
    const magic = asciiAt(bytes, 0, 4);
    if (OTHER_MAGIC.includes(magic) || asciiAt(bytes, 4, 4) === 'ftyp') return null;
    const start = id3Length(bytes);
    const first = findFrame(bytes.subarray(0, start + FIRST_WITHIN), start, null);
    if (first < 0) return null;
    const h = mp3Header(bytes, first);
    const tag = lameTag(bytes, first, h);
    const offsets = [];
    const sizes = [];
    const share = taskShare();
    for (let at = tag.tag ? first + h.size : first; at >= 0 && at < bytes.length;) {
        const f = frameAt(bytes, at, h, false);
        if (!f) {
            at = findFrame(bytes, at + 1, h);
            continue;
        }
        // A frame cut off by the end of the file is left out: the decoder would fail on it.
        if (at + f.size > bytes.length) break;
        offsets.push(at);
        sizes.push(f.size);
        at += f.size;
        if (share.spent()) await share.next();
    }
    if (!offsets.length) return null;
    const total = offsets.length * h.samples;
    // Without a LAME tag the browser's decoder drops nothing, its own delay included.
    const skip = tag.lame ? tag.delay + DECODER_DELAY : 0;
    const length = tag.lame ? Math.max(0, total - skip - Math.max(0, tag.padding - DECODER_DELAY)) : total;
    return {
        config: { codec: 'mp3', sampleRate: h.rate, numberOfChannels: h.channels },
        rate: h.rate,
        channels: h.channels,
        count: offsets.length,
        chunk: (i) => bytes.subarray(offsets[i], offsets[i] + sizes[i]),
        skip,
        length,
    };
}
