// The workshop's stated limits in the real page: files over a size are refused before they are
// read, a chart over the note count is refused with its count, and music at the limit goes in,
// out as an embedded chart and back in again without the page ever stalling 100 ms between
// frames; the export hint names exactly the file the browser saves.
import assert from 'node:assert/strict';
import { closeSync, ftruncateSync, mkdtempSync, openSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startHarness, openWorkshop, chooseFile } from './harness.mjs';
import { monoWav } from './wav.mjs';
import { longestGap } from './frame-gaps.mjs';

const MB = 1024 * 1024;
const DIR = mkdtempSync(join(tmpdir(), 'veloxa-limits-'));

// A file of the size given and nothing in it, which takes no room on disk.
function sparse(name, bytes) {
    const path = join(DIR, name);
    const fd = openSync(path, 'w');
    ftruncateSync(fd, bytes);
    closeSync(fd);
    return path;
}

function chartWith(name, count) {
    const path = join(DIR, name);
    const notes = Array.from({ length: count }, (_, i) => [i / 8, i & 3]);
    writeFileSync(path, JSON.stringify({ title: 'many', bpm: 120, notes }));
    return path;
}

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const hint = (page) => page.locator('#wsHint').textContent();

async function download(page, click) {
    const [d] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), click()]);
    const path = join(DIR, d.suggestedFilename());
    await d.saveAs(path);
    return { name: d.suggestedFilename(), path };
}

test(
    'files over the stated sizes and charts over the note count are refused at once, named',
    { timeout: 120000 },
    async () => {
        const page = await openWorkshop(h);
        const cases = [
            ['#wsAudioBtn', sparse('three-gigabytes.mp3', 3 * 1024 * MB), '音乐文件超过 64 MB，无法导入'],
            ['#wsAudioBtn', sparse('just-over.wav', 64 * MB + 1), '音乐文件超过 64 MB，无法导入'],
            ['#wsImportBtn', sparse('five-gigabytes.vxchart', 5 * 1024 * MB), '谱面文件超过 96 MB，无法导入'],
            ['#wsImportBtn', sparse('just-over.json', 96 * MB + 1), '谱面文件超过 96 MB，无法导入'],
            ['#wsImportBtn', chartWith('many.json', 20001), '谱面有 20001 个音符，超过上限 20000，无法导入'],
            // Too large to parse at once, yet within the file size: still refused with its count.
            ['#wsImportBtn', chartWith('millions.json', 2e6), '谱面有 2000000 个音符，超过上限 20000，无法导入'],
        ];
        for (const [button, file, message] of cases) {
            const { max } = await longestGap(page, () => chooseFile(page, button, file), message);
            assert.equal(await hint(page), message, file);
            assert.ok(max < 100, `${file}: the page stalled ${max.toFixed(0)} ms`);
        }
        assert.equal(await page.evaluate(() => window.VELOXAW.notes.length), 0, 'nothing was imported');
        const within = chartWith('within.json', 20000);
        const { max } = await longestGap(page, () => chooseFile(page, '#wsImportBtn', within), '谱面已导入');
        assert.equal(await page.evaluate(() => window.VELOXAW.notes.length), 20000);
        assert.ok(max < 100, `20,000 notes: the page stalled ${max.toFixed(0)} ms`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);

// A WAV file of `bytes` whose music is twenty seconds: a padding chunk before the sound fills the
// rest. Decoding costs the page in proportion to the music's length (the browser hands the
// decoded samples over in one task), which no size limit on a compressed file can bound; the
// bytes, which this page reads, copies, encodes and writes itself, are what is measured here.
function paddedWav(path, bytes, seconds = 20) {
    const sound = monoWav(seconds, 8000, (t) => 6000 * Math.sin(2 * Math.PI * 330 * t));
    const pad = bytes - sound.length - 8;
    const head = Buffer.alloc(20);
    head.write('RIFF', 0);
    head.writeUInt32LE(bytes - 8, 4);
    head.write('WAVE', 8);
    head.write('JUNK', 12);
    head.writeUInt32LE(pad, 16);
    // The sound's own chunks after its RIFF and WAVE words.
    writeFileSync(path, Buffer.concat([head, Buffer.alloc(pad, 0x55), sound.subarray(12)]));
    return seconds;
}

test(
    'music at the size limit: imported, exported embedded and imported back with no long stall',
    { timeout: 240000 },
    async () => {
        const music = join(DIR, 'long.wav');
        const seconds = paddedWav(music, 64 * MB);
        assert.equal(statSync(music).size, 64 * MB);
        const page = await openWorkshop(h);

        let gap = await longestGap(page, () => chooseFile(page, '#wsAudioBtn', music), '音乐已导入');
        assert.ok(gap.max < 100, `music import: the page stalled ${gap.max.toFixed(0)} ms`);
        const canvas = await page.locator('#wsCanvas').boundingBox();
        await page.mouse.click(canvas.x + 100, canvas.y + canvas.height - 200);
        await page.check('#wsEmbed');
        gap = await longestGap(page, () => download(page, () => page.click('#wsExport')), '已导出：');
        assert.ok(gap.max < 100, `export: the page stalled ${gap.max.toFixed(0)} ms`);
        const saved = gap.result;
        assert.equal(await hint(page), `已导出：${saved.name}（含音乐）`);
        assert.ok(statSync(saved.path).size > 64 * MB);

        await page.click('#wsBack');
        await page.click('#btnWorkshop');
        gap = await longestGap(page, () => chooseFile(page, '#wsImportBtn', saved.path), '谱面与音乐已一起导入');
        assert.ok(gap.max < 100, `embedded import: the page stalled ${gap.max.toFixed(0)} ms`);
        const back = await page.evaluate(() => ({ n: window.VELOXAW.notes.length, dur: window.VELOXAW.dur }));
        assert.equal(back.n, 1);
        assert.ok(Math.abs(back.dur - seconds) < 0.01, String(back.dur));
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);

test('the export hint names exactly the file saved: dots, NUL and right-to-left marks, 5,000 characters', async () => {
    const page = await openWorkshop(h);
    const canvas = await page.locator('#wsCanvas').boundingBox();
    await page.mouse.click(canvas.x + 100, canvas.y + canvas.height - 200);
    const cases = [
        ['..', ''],
        ['a\u0000b\u202ec\u200fd.mp3', ''],
        ['x'.repeat(5000), '（文件名超过 60 字，已截短）'],
    ];
    for (const [base, note] of cases) {
        await page.evaluate((b) => {
            const box = document.getElementById('wsFile');
            box.value = b;
            box.dispatchEvent(new Event('input', { bubbles: true }));
            box.dispatchEvent(new Event('change', { bubbles: true }));
        }, base);
        const saved = await download(page, () => page.click('#wsExport'));
        assert.equal(await hint(page), `已导出：${saved.name}${note}`, JSON.stringify(base.slice(0, 20)));
        assert.ok(readFileSync(saved.path, 'utf8').includes('"notes"'));
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
