// WAV files read by the page itself: where their PCM samples lie, and those samples as floats.
// Read a stretch at a time, so that no single step of loading holds the page.
import { asciiAt } from '../core/bytes.js';

const PCM = 1;
const FLOAT = 3;
const EXTENSIBLE = 0xfffe;
// Audio buffers hold rates from 3 kHz to 768 kHz.
const RATE_MIN = 3000;
const RATE_MAX = 768000;
const CHANNELS_MAX = 32;

// Sample readers by format and bits, each scaled as the browser's own decoder scales them.
const READERS = {
    int8: (v, at) => (v.getUint8(at) - 128) / 128,
    int16: (v, at) => v.getInt16(at, true) / 32768,
    int24: (v, at) => ((v.getUint8(at + 2) << 24) | (v.getUint8(at + 1) << 16) | (v.getUint8(at) << 8)) / 2147483648,
    int32: (v, at) => v.getInt32(at, true) / 2147483648,
    float32: (v, at) => v.getFloat32(at, true),
    float64: (v, at) => v.getFloat64(at, true),
};

// The sample layout of a RIFF WAVE file of plain PCM or float samples, or null for anything
// else (compressed WAV, odd rates and sizes are left to the browser's decoder):
// { rate, channels, frames, start (first sample's byte), block (bytes a frame), bytes (a sample),
// read (the sample reader) }. A data chunk longer than the file (a recording cut short) ends
// with the file.
export function wavLayout(bytes) {
    if (bytes.length < 12 || asciiAt(bytes, 0, 4) !== 'RIFF' || asciiAt(bytes, 8, 4) !== 'WAVE') return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let fmt = null;
    for (let at = 12; at + 8 <= bytes.length;) {
        const id = asciiAt(bytes, at, 4);
        const size = view.getUint32(at + 4, true);
        const body = at + 8;
        if (id === 'fmt ' && size >= 16 && body + 16 <= bytes.length) fmt = readFormat(view, body, size);
        if (id === 'data') return fmt && layoutOf(fmt, body, Math.min(size, bytes.length - body));
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    return null;
}

function readFormat(view, at, size) {
    let code = view.getUint16(at, true);
    if (code === EXTENSIBLE && size >= 26 && at + 26 <= view.byteLength) code = view.getUint16(at + 24, true);
    return {
        code,
        channels: view.getUint16(at + 2, true),
        rate: view.getUint32(at + 4, true),
        block: view.getUint16(at + 12, true),
        bits: view.getUint16(at + 14, true),
    };
}

function layoutOf(fmt, start, size) {
    const kind = fmt.code === PCM ? 'int' : fmt.code === FLOAT ? 'float' : '';
    const read = READERS[kind + fmt.bits];
    const bytes = fmt.bits / 8;
    const usable =
        read &&
        fmt.channels >= 1 &&
        fmt.channels <= CHANNELS_MAX &&
        fmt.rate >= RATE_MIN &&
        fmt.rate <= RATE_MAX &&
        fmt.block === fmt.channels * bytes;
    if (!usable) return null;
    return {
        rate: fmt.rate,
        channels: fmt.channels,
        frames: Math.floor(size / fmt.block),
        start,
        block: fmt.block,
        bytes,
        read,
    };
}

// Channel `ch`'s samples of frames `from` up to `from + out.length`, as floats into `out`.
export function wavSamples(bytes, layout, ch, from, out) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const { block, read } = layout;
    let at = layout.start + from * block + ch * layout.bytes;
    for (let i = 0; i < out.length; i++, at += block) out[i] = read(view, at);
}
