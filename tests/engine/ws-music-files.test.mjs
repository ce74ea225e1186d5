// The music files the workshop reads itself: where a WAV file's samples lie and what they are,
// an MP3 file's frames with the LAME tag's delay and padding, and an Ogg file's packets with its
// length. Files a browser meets in the wild: tags before and after, stray bytes, chunks it does
// not know, a recording cut short.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wavLayout, wavSamples } from '../../engine/workshop/wav.js';
import { mp3Frames } from '../../engine/workshop/mp3.js';
import { oggPackets } from '../../engine/workshop/ogg.js';

const ascii = (s) => Array.from(s, (c) => c.charCodeAt(0));
const u16 = (n) => [n & 255, n >> 8];
const u32 = (n) => [n & 255, (n >> 8) & 255, (n >> 16) & 255, n >>> 24];
const chunk = (id, body) => [...ascii(id), ...u32(body.length), ...body, ...(body.length & 1 ? [0] : [])];
const fmt = (code, channels, rate, bits, extra = []) =>
    chunk('fmt ', [
        ...u16(code),
        ...u16(channels),
        ...u32(rate),
        ...u32((rate * channels * bits) / 8),
        ...u16((channels * bits) / 8),
        ...u16(bits),
        ...extra,
    ]);
const riff = (...chunks) => {
    const body = [...ascii('WAVE'), ...chunks.flat()];
    return Uint8Array.from([...ascii('RIFF'), ...u32(body.length), ...body]);
};

test('WAV: chunks before and between are stepped over, samples read as the browser scales them', () => {
    // Two stereo frames of 16 bits after a padding chunk and an odd-sized list chunk.
    const samples = [...u16(0x4000), ...u16(0x8000), ...u16(0x7fff), ...u16(0)];
    const bytes = riff(
        chunk('JUNK', [1, 2, 3, 4]),
        fmt(1, 2, 44100, 16),
        chunk('LIST', [9, 9, 9]),
        chunk('data', samples),
    );
    const wav = wavLayout(bytes);
    assert.deepEqual([wav.rate, wav.channels, wav.frames], [44100, 2, 2]);
    const left = new Float32Array(2);
    const right = new Float32Array(2);
    wavSamples(bytes, wav, 0, 0, left);
    wavSamples(bytes, wav, 1, 0, right);
    assert.deepEqual([...left], [0.5, 32767 / 32768]);
    assert.deepEqual([...right], [-1, 0]);

    const cases = [
        // format chunk, data, first sample of the first channel
        [fmt(1, 1, 8000, 8), [255, 0, 128], 127 / 128],
        [fmt(1, 1, 8000, 24), [0, 0, 0x80], -1],
        [fmt(3, 1, 8000, 32), [0, 0, 0xc0, 0x3f], 1.5],
        // Extensible, its sub-format plain PCM.
        [
            fmt(0xfffe, 1, 48000, 16, [...u16(22), ...u16(16), ...u32(4), ...u16(1), ...Array(14).fill(0)]),
            [0, 0xc0],
            -0.5,
        ],
    ];
    for (const [format, data, first] of cases) {
        const b = riff(format, chunk('data', data));
        const out = new Float32Array(1);
        wavSamples(b, wavLayout(b), 0, 0, out);
        assert.equal(out[0], first, JSON.stringify(format.slice(8, 24)));
    }
});

test('WAV: a data chunk longer than the file ends with it; what the page cannot read is left to the browser', () => {
    const cut = riff(fmt(1, 1, 8000, 16), [...ascii('data'), ...u32(1e6), 1, 0, 2, 0, 3]);
    assert.equal(wavLayout(cut).frames, 2);
    const others = [
        riff(fmt(2, 1, 8000, 4), chunk('data', [1, 2])), // ADPCM
        riff(fmt(1, 1, 8000, 12), chunk('data', [1, 2])), // 12-bit
        riff(fmt(1, 1, 1000, 16), chunk('data', [1, 2])), // a rate no audio buffer holds
        riff(chunk('data', [1, 2])), // no format before the samples
        Uint8Array.from(ascii('RIFF....AVI LIST')),
    ];
    for (const b of others) assert.equal(wavLayout(b), null);
});

// MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz: 417 bytes, 418 when padded.
const frame = (pad = 0, channels = 2) => {
    const f = new Array(417 + pad).fill(0);
    f.splice(0, 4, 0xff, 0xfb, 0x90 | (pad << 1), channels === 1 ? 0xc0 : 0x00);
    return f;
};
// The Info frame of a stereo file with the LAME tag's delay and padding.
function infoFrame(delay, padding) {
    const f = frame();
    f.splice(36, 8, ...ascii('Info'), 0, 0, 0, 0);
    f.splice(44, 9, ...ascii('LAME3.100'));
    f.splice(65, 3, delay >> 4, ((delay & 15) << 4) | (padding >> 8), padding & 255);
    return f;
}
const id3 = (size) => [...ascii('ID3'), 4, 0, 0, 0, 0, size >> 7, size & 127, ...Array(size).fill(7)];

test('MP3: tags before and after and stray bytes are stepped over; the LAME delay and padding are dropped', async () => {
    const frames = Array.from({ length: 10 }, (_, i) => frame(i & 1));
    const bytes = Uint8Array.from([
        ...id3(300),
        ...infoFrame(576, 1000),
        ...frames.slice(0, 6).flat(),
        ...[0x00, 0xff, 0x13],
        ...frames.slice(6).flat(),
        ...ascii('TAG'),
        ...Array(125).fill(0x20),
    ]);
    const mp3 = await mp3Frames(bytes);
    assert.deepEqual([mp3.rate, mp3.channels, mp3.count], [44100, 2, 10]);
    assert.deepEqual(mp3.config, { codec: 'mp3', sampleRate: 44100, numberOfChannels: 2 });
    // 576 + the decoder's 529 at the start; 1000 − 529 at the end.
    assert.deepEqual([mp3.skip, mp3.length], [1105, 10 * 1152 - 1105 - 471]);
    for (let i = 0; i < 10; i++) assert.deepEqual([...mp3.chunk(i)], frames[i], `frame ${i}`);

    // Without a tag nothing is dropped; a frame cut short by the end of the file is left out.
    const plain = await mp3Frames(Uint8Array.from([...frame(0, 1), ...frame(1, 1), ...frame(0, 1).slice(0, 200)]));
    assert.deepEqual([plain.channels, plain.count, plain.skip, plain.length], [1, 2, 0, 2304]);
});

test('MP3: bytes of other formats are not taken for frames', async () => {
    const twoFrames = [...frame(), ...frame()];
    const cases = [
        [...ascii('OggS'), 0, ...twoFrames],
        [...ascii('fLaC'), ...twoFrames],
        [0, 0, 0, 0x20, ...ascii('ftyp'), ...twoFrames],
        // Headers in a row only far past the start.
        [...Array(70000).fill(0), ...twoFrames],
        // One lone header with nothing where its next frame should begin.
        [...frame(), 1, 2, 3],
    ];
    for (const c of cases) assert.equal(await mp3Frames(Uint8Array.from(c)), null);
});

// An Ogg page of one stream: its packets laced into 255-byte segments; when `open`, the last one
// (a whole number of segments) goes on on the next page.
function page(serial, granule, packets, open = false) {
    const lace = (n, cut) => [...Array(Math.floor(n / 255)).fill(255), ...(cut ? [] : [n % 255])];
    const lacing = packets.flatMap((p, i) => lace(p.length, open && i === packets.length - 1));
    const g = granule < 0 ? [...u32(0xffffffff), ...u32(0xffffffff)] : [...u32(granule), ...u32(0)];
    return [
        ...ascii('OggS'),
        0,
        0,
        ...g,
        ...u32(serial),
        ...u32(0),
        ...u32(0),
        lacing.length,
        ...lacing,
        ...packets.flat(),
    ];
}
const opusHead = (preSkip) => [...ascii('OpusHead'), 1, 2, ...u16(preSkip), ...u32(48000), 0, 0, 0];

test('Ogg: packets across pages are joined, another stream is passed over, the length comes from the last position', async () => {
    const big = Array.from({ length: 600 }, (_, i) => i & 255);
    const bytes = Uint8Array.from([
        ...page(7, 0, [opusHead(312)]),
        ...page(7, 0, [[...ascii('OpusTags'), 0, 0, 0, 0, 0, 0, 0, 0]]),
        ...page(9, 0, [[1, 2, 3]]),
        // 600 bytes: two full segments on this page, the rest on the next.
        ...page(7, -1, [[5], big.slice(0, 510)], true),
        ...page(7, 48312, [big.slice(510), [6, 6]]),
    ]);
    const opus = await oggPackets(bytes);
    assert.deepEqual(opus.config.codec, 'opus');
    assert.deepEqual([opus.rate, opus.channels, opus.count, opus.skip, opus.length], [48000, 2, 3, 0, 48000]);
    assert.deepEqual([[...opus.chunk(0)], [...opus.chunk(1)], [...opus.chunk(2)]], [[5], big, [6, 6]]);
    assert.deepEqual([...opus.config.description], opusHead(312));

    // Vorbis: its three headers laced together for the decoder.
    const id = [1, ...ascii('vorbis'), 0, 0, 0, 0, 1, ...u32(22050), ...Array(14).fill(0)];
    const comment = [3, ...ascii('vorbis'), ...Array(300).fill(1)];
    const setup = [5, ...ascii('vorbis'), 8, 8];
    const vorbis = await oggPackets(
        Uint8Array.from([...page(3, 0, [id]), ...page(3, 0, [comment, setup]), ...page(3, 90000, [[0], [0]])]),
    );
    assert.deepEqual([vorbis.rate, vorbis.channels, vorbis.count, vorbis.length], [22050, 1, 2, 90000]);
    assert.deepEqual(
        [...vorbis.config.description],
        [2, id.length, 255, comment.length - 255, ...id, ...comment, ...setup],
    );

    // FLAC in Ogg, and Ogg without a stated position, are left to the browser's decoder.
    assert.equal(
        await oggPackets(Uint8Array.from([...page(1, 0, [[0x7f, ...ascii('FLAC')]]), ...page(1, 100, [[1]])])),
        null,
    );
    assert.equal(
        await oggPackets(Uint8Array.from([...page(1, 0, [opusHead(0)]), ...page(1, 0, [[1]]), ...page(1, -1, [[2]])])),
        null,
    );
});
