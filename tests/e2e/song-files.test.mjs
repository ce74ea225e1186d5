// Every song file decodes in the browser to the length its catalogue entry gives, so the
// encoder's delay is trimmed and song time 0 is the file's first sample.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { PACKS, startHarness, waitForBoot } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

test('each pack song decodes to its catalogue length', async () => {
    for (const pack of PACKS) {
        const page = await h.open(`/app/${pack}/`);
        await waitForBoot(page);
        const lengths = await page.evaluate(async () => {
            const ctx = new OfflineAudioContext(2, 1, 44100);
            const out = [];
            for (const song of window.VELOXAT.songs) {
                const bytes = await (await fetch(song.audio)).arrayBuffer();
                const buf = await ctx.decodeAudioData(bytes);
                out.push({ id: song.id, dur: song.dur, decoded: buf.duration, channels: buf.numberOfChannels });
            }
            return out;
        });
        assert.ok(lengths.length > 0, `${pack} lists songs`);
        for (const { id, dur, decoded, channels } of lengths) {
            assert.ok(
                decoded - dur >= -1e-6 && decoded - dur < 0.001,
                `${id}: decoded ${decoded} s, catalogue ${dur} s`,
            );
            assert.equal(channels, 2, `${id} is stereo`);
        }
        await page.close();
    }
});
