// Music files for the workshop's browser tests and benches, made in a folder of their own: click
// tracks, files ffmpeg makes of them, long MP3s of repeated frames and chart files with music.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { monoWav } from './wav.mjs';

// A 10 ms click at 1 kHz every half second from 0.5 s on: the first marks where the music is.
export const ONSET = 0.5;
function click(t) {
    const p = (t - ONSET) % 0.5;
    return t >= ONSET && p < 0.01 ? 20000 * Math.sin(2 * Math.PI * 1000 * p) : 0;
}

export function musicFiles() {
    const dir = mkdtempSync(join(tmpdir(), 'veloxa-music-'));
    const at = (name) => join(dir, name);
    const wav = (name, seconds, rate, sampleAt) => {
        writeFileSync(at(name), monoWav(seconds, rate, sampleAt));
        return at(name);
    };
    // The file `src` made into `name` by ffmpeg with `args` (rate, channels, codec).
    const ffmpeg = (src, name, args) => {
        execFileSync('ffmpeg', ['-y', '-hide_banner', '-loglevel', 'error', '-i', src, ...args, at(name)]);
        return at(name);
    };
    const clickWav = (name, seconds, rate = 44100) => wav(name, seconds, rate, click);
    // Ten seconds of clicks as MP3 frames with no tag before them, which stay a valid stream
    // when repeated.
    let piece = null;
    // An MP3 of `minutes` of those pieces one after another: its path and length (128 kbit/s).
    const longMp3 = (name, minutes) => {
        piece ??= ffmpeg(clickWav('piece.wav', 10), 'piece.mp3', [
            ...['-ac', '2', '-c:a', 'libmp3lame', '-b:a', '128k'],
            ...['-write_xing', '0', '-id3v2_version', '0'],
        ]);
        const bytes = Buffer.concat(Array(minutes * 6).fill(readFileSync(piece)));
        writeFileSync(at(name), bytes);
        return { path: at(name), seconds: (bytes.length * 8) / 128000 };
    };
    // A tone of `seconds` at `rate`, mono 16-bit.
    const toneWav = (name, seconds, rate) => wav(name, seconds, rate, (t) => 8000 * Math.sin(2 * Math.PI * 220 * t));
    // A chart file with one note and the music embedded.
    const chartWith = (name, music) => {
        const data = readFileSync(music).toString('base64');
        const audio = { name: 'embedded.mp3', dur: 0, mime: 'audio/mpeg', data };
        writeFileSync(at(name), JSON.stringify({ title: 'long', bpm: 120, offset: 0, audio, notes: [[1, 0]] }));
        return at(name);
    };
    return { at, ffmpeg, clickWav, toneWav, longMp3, chartWith };
}
