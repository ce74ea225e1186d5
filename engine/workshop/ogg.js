// Ogg files of Vorbis or Opus cut into the packets of their first stream, with its headers.
// A decoder is fed one packet at a time; the stream's last granule position gives the music's
// length, as the browser's own decoder takes it.
import { taskShare } from '../core/tasks.js';
import { asciiAt, u32At } from '../core/bytes.js';

const PAGE_HEAD = 27;
// Opus is always decoded at 48 kHz.
const OPUS_RATE = 48000;

// The packets of the first stream's pages in order, and the last granule position one of its
// pages states; stops at the first bytes that are not a page.
async function readPackets(bytes) {
    const packets = [];
    let parts = [];
    let serial = -1;
    let granule = -1;
    const share = taskShare();
    for (let at = 0; at + PAGE_HEAD <= bytes.length && asciiAt(bytes, at, 4) === 'OggS';) {
        if (share.spent()) await share.next();
        const segments = bytes[at + 26];
        let body = at + PAGE_HEAD + segments;
        const own = serial < 0 || u32At(bytes, at + 14) === serial;
        if (serial < 0) serial = u32At(bytes, at + 14);
        // A page that completes no packet states no position (all bits set).
        const low = u32At(bytes, at + 6);
        const high = u32At(bytes, at + 10);
        if (own && !(low === 0xffffffff && high === 0xffffffff)) granule = high * 2 ** 32 + low;
        for (let s = 0; s < segments; s++) {
            const size = bytes[at + PAGE_HEAD + s];
            if (own) parts.push(bytes.subarray(body, Math.min(bytes.length, body + size)));
            body += size;
            if (own && size < 255) {
                packets.push(joined(parts));
                parts = [];
            }
        }
        at = body;
    }
    return { packets, granule };
}

function joined(parts) {
    if (parts.length === 1) return parts[0];
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
}

// Xiph lacing of the three Vorbis headers: their count less one, the first two lengths in
// pieces of 255, then the headers themselves.
function xiphLaced(headers) {
    const lace = (n) => [...Array(Math.floor(n / 255)).fill(255), n % 255];
    return joined([Uint8Array.from([2, ...lace(headers[0].length), ...lace(headers[1].length)]), ...headers]);
}

function vorbisStream(packets, granule) {
    const id = packets[0];
    if (packets.length < 4 || id.length < 16) return null;
    const channels = id[11];
    const rate = u32At(id, 12);
    const config = {
        codec: 'vorbis',
        sampleRate: rate,
        numberOfChannels: channels,
        description: xiphLaced(packets.slice(0, 3)),
    };
    return { config, rate, channels, first: 3, skip: 0, length: granule };
}

// Opus states the frames its encoder put before the music (pre-skip), counted in the granule;
// the platform's decoder drops them itself, as it reads them in the header it is given.
function opusStream(packets, granule) {
    const head = packets[0];
    if (packets.length < 3 || head.length < 19) return null;
    const channels = head[9];
    const preSkip = head[10] | (head[11] << 8);
    const config = { codec: 'opus', sampleRate: OPUS_RATE, numberOfChannels: channels, description: head };
    return { config, rate: OPUS_RATE, channels, first: 2, skip: 0, length: Math.max(0, granule - preSkip) };
}

// The first stream of an Ogg file as a stream for the platform's decoder (the record of
// mp3Frames), or null when the bytes are not Ogg Vorbis or Opus.
export async function oggPackets(bytes) {
    if (bytes.length < PAGE_HEAD || asciiAt(bytes, 0, 4) !== 'OggS') return null;
    const { packets, granule } = await readPackets(bytes);
    const id = packets[0];
    if (!id || granule <= 0) return null;
    const kind =
        id[0] === 1 && asciiAt(id, 1, 6) === 'vorbis'
            ? vorbisStream
            : asciiAt(id, 0, 8) === 'OpusHead'
              ? opusStream
              : null;
    const stream = kind && kind(packets, granule);
    if (!stream || stream.channels < 1) return null;
    const audio = packets.slice(stream.first);
    return { ...stream, count: audio.length, chunk: (i) => audio[i] };
}
