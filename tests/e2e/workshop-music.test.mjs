// Music in the workshop's real page: long WAV, MP3 and Ogg files, chosen in the picker or
// embedded in a chart file, go in without the page stalling 100 ms between frames; music over
// the stated lengths is refused with its hint; and music the page decodes itself starts, plays
// and ends where the browser's own decoder puts it.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { startHarness, openWorkshop, chooseFile, waitForBoot, HUB } from './harness.mjs';
import { longestGap } from './frame-gaps.mjs';
import { ONSET, musicFiles } from './music-files.mjs';

const { at, ffmpeg, clickWav, toneWav, longMp3, chartWith } = musicFiles();

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const hint = (page) => page.locator('#wsHint').textContent();

test(
    'long music goes in and music over the stated lengths is refused, picker and chart file alike, with no stall',
    { timeout: 300000 },
    async () => {
        // 19 minutes of 22.05 kHz WAV: 50 MB, and 50 million samples once resampled by the browser.
        const wavSeconds = 19 * 60;
        toneWav('long.wav', wavSeconds, 22050);
        const mp3 = longMp3('long.mp3', 19);
        const tooLong = longMp3('too-long.mp3', 25);
        const ogg = ffmpeg(at('long.wav'), 'long.ogg', ['-c:a', 'libvorbis', '-q:a', '0']);
        // Formats the page leaves to the browser's decoder, just over and within their limit.
        const flac = ffmpeg(clickWav('over.wav', 46), 'over.flac', ['-c:a', 'flac']);
        const shortFlac = ffmpeg(clickWav('within.wav', 40), 'within.flac', ['-c:a', 'flac']);
        const imported = '音乐已导入，可以开始摆音符了';
        const refused = `音乐长 ${(tooLong.seconds / 60).toFixed(1)} 分钟，超过上限 20 分钟，无法导入`;
        const cases = [
            // button, file, hint, length of the music loaded after it (an MP3's last frame is padded)
            ['#wsAudioBtn', at('long.wav'), imported, wavSeconds],
            ['#wsAudioBtn', mp3.path, imported, mp3.seconds],
            ['#wsAudioBtn', tooLong.path, refused, mp3.seconds],
            ['#wsAudioBtn', ogg, imported, wavSeconds],
            ['#wsAudioBtn', flac, '音乐不是 mp3、ogg 或 wav 时最长 45 秒，请转成 mp3、ogg 或 wav 再导入', wavSeconds],
            ['#wsAudioBtn', shortFlac, imported, 40],
            ['#wsImportBtn', chartWith('long.vxchart', at('long.wav')), '谱面与音乐已一起导入（1 音符）', wavSeconds],
            ['#wsImportBtn', chartWith('too-long.vxchart', tooLong.path), '谱面已导入，但内嵌' + refused, wavSeconds],
        ];
        const page = await openWorkshop(h);
        for (const [button, file, message, seconds] of cases) {
            const { max } = await longestGap(page, () => chooseFile(page, button, file));
            assert.equal(await hint(page), message, file);
            assert.ok(max < 100, `${file}: the page stalled ${max.toFixed(0)} ms`);
            const ws = await page.evaluate(() => ({ dur: window.VELOXAW.dur, peaks: window.VELOXAW.peaks.length }));
            assert.ok(Math.abs(ws.dur - seconds) < 1, `${file}: ${ws.dur} s loaded`);
            assert.equal(ws.peaks, 2600);
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);

test('an engine without the asynchronous audio decoder still takes MP3 of any allowed length', async () => {
    const page = await h.newPage();
    await page.addInitScript(() => delete window.AudioDecoder);
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    await page.click('#btnWorkshop');
    const load = async (file) => {
        await page.evaluate(() => (document.getElementById('wsHint').textContent = ''));
        await chooseFile(page, '#wsAudioBtn', file);
        await page.waitForFunction(() => document.getElementById('wsHint').textContent !== '');
        return hint(page);
    };
    const mp3 = longMp3('two.mp3', 2);
    assert.equal(await load(mp3.path), '音乐已导入，可以开始摆音符了');
    assert.ok(Math.abs((await page.evaluate(() => window.VELOXAW.dur)) - mp3.seconds) < 1);
    const tooLong = longMp3('too-long.mp3', 25);
    assert.equal(
        await load(tooLong.path),
        `音乐长 ${(tooLong.seconds / 60).toFixed(1)} 分钟，超过上限 20 分钟，无法导入`,
    );
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

// Frames of an MP3 at 128 kbit/s and 44.1 kHz (417 bytes, 418 when padded) with their sound
// replaced by noise after the header: every frame is found, none can be decoded.
function noiseFrames(src, name) {
    const bytes = Buffer.from(readFileSync(src));
    let seed = 1;
    for (let i = 0; i + 4 < bytes.length;) {
        const size = 417 + ((bytes[i + 2] >> 1) & 1);
        for (let k = i + 4; k < Math.min(bytes.length, i + size); k++) {
            seed = (seed * 1103515245 + 12345) >>> 0;
            bytes[k] = seed >>> 24;
        }
        i += size;
    }
    writeFileSync(at(name), bytes);
    return at(name);
}

test(
    "music the page decodes starts, plays and ends where the browser's decoder puts it",
    { timeout: 120000 },
    async () => {
        const src = clickWav('click.wav', 3);
        const mp3 = (name, args) => ffmpeg(src, name, ['-c:a', 'libmp3lame', ...args]);
        const files = [
            src,
            ffmpeg(src, 'click-24bit-48k.wav', ['-ar', '48000', '-ac', '2', '-c:a', 'pcm_s24le']),
            ffmpeg(src, 'click-float-22k.wav', ['-ar', '22050', '-c:a', 'pcm_f32le']),
            // With ffmpeg's ID3 tag and the LAME tag that states the encoder's delay and padding.
            mp3('click-cbr.mp3', ['-ac', '2', '-b:a', '128k']),
            mp3('click-vbr.mp3', ['-ac', '2', '-q:a', '4']),
            mp3('click-mpeg2.mp3', ['-ar', '22050', '-b:a', '64k']),
            mp3('click-48k.mp3', ['-ar', '48000', '-ac', '2', '-b:a', '192k']),
            // No LAME tag: the browser drops nothing, the decoder's own delay included.
            mp3('click-no-tag.mp3', ['-ac', '2', '-b:a', '128k', '-write_xing', '0']),
            ffmpeg(src, 'click.ogg', ['-c:a', 'libvorbis']),
            ffmpeg(src, 'click-48k.ogg', ['-ar', '48000', '-ac', '2', '-c:a', 'libvorbis']),
            // Opus decodes at 48 kHz and states the frames to drop before the music.
            ffmpeg(src, 'click.opus', ['-ac', '2', '-c:a', 'libopus']),
        ];
        const page = await openWorkshop(h);
        for (const file of files) {
            const { max } = await longestGap(page, () => chooseFile(page, '#wsAudioBtn', file));
            assert.equal(await hint(page), '音乐已导入，可以开始摆音符了', file);
            assert.ok(max < 100, `${file}: the page stalled ${max.toFixed(0)} ms`);
            // The loaded music played from its start, beside the same bytes decoded by the browser.
            const r = await page.evaluate(async (b64) => {
                const onset = (data) => data.findIndex((v) => Math.abs(v) > 0.1);
                const ctx = new AudioContext();
                const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
                const ref = await ctx.decodeAudioData(bytes.buffer);
                const mine = window.VELOXAW.buf;
                const off = new OfflineAudioContext(1, ref.length + 64, ref.sampleRate);
                const source = off.createBufferSource();
                source.buffer = mine;
                source.connect(off.destination);
                source.start(0);
                const played = await off.startRendering();
                await ctx.close();
                return {
                    rate: ref.sampleRate,
                    refOnset: onset(ref.getChannelData(0)),
                    playedOnset: onset(played.getChannelData(0)),
                    lengths: [Math.round(mine.duration * ref.sampleRate), ref.length],
                    channels: [mine.numberOfChannels, ref.numberOfChannels],
                };
            }, readFileSync(file).toString('base64'));
            // An MP3 without the tag keeps its encoder's and decoder's delay, about 25 ms.
            const late = r.refOnset / r.rate - ONSET;
            assert.ok(late >= 0 && late < 0.03, `${file}: the browser's first click at ${r.refOnset}`);
            assert.ok(
                Math.abs(r.playedOnset - r.refOnset) <= 2,
                `${file}: first click at ${r.playedOnset}, not ${r.refOnset}`,
            );
            assert.ok(
                Math.abs(r.lengths[0] - r.lengths[1]) <= 2,
                `${file}: ${r.lengths[0]} samples, not ${r.lengths[1]}`,
            );
            assert.equal(r.channels[0], r.channels[1], file);
        }
        // What is not music, found as MP3 frames or not, keeps the music loaded and says so.
        writeFileSync(at('noise.mp3'), Buffer.from(Array.from({ length: 50000 }, (_, i) => (i * 7919) % 251)));
        const broken = [
            at('noise.mp3'),
            noiseFrames(
                mp3('no-tags.mp3', ['-ac', '2', '-b:a', '128k', '-write_xing', '0', '-id3v2_version', '0']),
                'noise-frames.mp3',
            ),
        ];
        for (const file of broken) {
            await longestGap(page, () => chooseFile(page, '#wsAudioBtn', file));
            assert.equal(await hint(page), '音频解码失败，换个 mp3 / ogg / wav 试试', file);
            assert.ok((await page.evaluate(() => window.VELOXAW.dur)) > 2.9, `${file}: the music loaded before stays`);
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);
