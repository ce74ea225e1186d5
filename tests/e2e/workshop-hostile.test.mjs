// Hostile chart files through the real chart picker: the page keeps answering, the numbers that
// reach the timeline stay drawable, trial play of a 10^12 BPM chart runs, and a million-note
// chart is refused with its count, while a list that long can still be edited and undone
// without the history eating the heap.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startHarness, state, openWorkshop, chooseFile } from './harness.mjs';
import { monoWav } from './wav.mjs';
import { writeCharts } from '../fixtures/hostile.mjs';

const DIR = mkdtempSync(join(tmpdir(), 'veloxa-hostile-'));
const FILES = writeCharts(DIR);
const TONE = join(DIR, 'tone.wav');
writeFileSync(
    TONE,
    monoWav(20, 8000, (t) => 8000 * Math.sin(2 * Math.PI * 220 * t)),
);

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const ws = (page) =>
    page.evaluate(() => ({ bpm: window.VELOXAW.bpm, off: window.VELOXAW.off, n: window.VELOXAW.notes.length }));
const hint = (page) => page.locator('#wsHint').textContent();

// Imports a chart and waits until the page has answered with a new hint.
async function importChart(page, name) {
    await page.evaluate(() => {
        document.getElementById('wsHint').textContent = '';
    });
    await chooseFile(page, '#wsImportBtn', FILES[name]);
    await page.waitForFunction(() => document.getElementById('wsHint').textContent !== '', null, { timeout: 30000 });
}

// A press on the timeline one second above the judgement line, in lane 2 (free in every file).
async function pressTimeline(page) {
    const box = await page.locator('#wsCanvas').boundingBox();
    const px = await page.evaluate(() => window.VELOXAW.px);
    const laneW = (box.width - 70 - 10 - 30) / 4;
    await page.mouse.click(box.x + 70 + 2.5 * laneW, box.y + box.height - 76 - px);
}

// A checksum of the whole note list, worked out in the page.
const notesSum = (page) =>
    page.evaluate(() => window.VELOXAW.notes.reduce((a, n, i) => (a + (i + 1) * (n.t * 7 + n.l * 3 + n.h)) % 1e9, 0));

test(
    'hostile chart files: each imports or is refused with a hint, and the page keeps answering',
    { timeout: 120000 },
    async () => {
        const page = await openWorkshop(h);
        const cases = [
            // file, bpm, offset, notes
            ['offset-huge.json', 180, 3600, 1],
            ['offset-tiny.json', 180, -3600, 1],
            ['bpm-huge.json', 1000, 0, 3],
            ['times-huge.json', 180, 0, 4],
            ['deep-time.json', 180, 0, 2],
            ['deep-bpm.json', 180, 0, 1],
            ['deep-audio.json', 180, 0, 1],
        ];
        for (const [name, bpm, off, n] of cases) {
            await importChart(page, name);
            assert.deepEqual(await ws(page), { bpm, off, n }, name);
            // The editor still takes a press and redraws with it.
            await pressTimeline(page);
            assert.equal((await ws(page)).n, n + 1, `${name}: a press after the import places a note`);
        }
        assert.equal(await hint(page), '谱面已导入，但内嵌音乐解码失败，请手动导入音乐');
        // Typed into the offset box, 1e16 is kept at the edge the timeline can draw.
        await page.fill('#wsOff', '1e16');
        assert.equal((await ws(page)).off, 3600);
        await pressTimeline(page);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);

test('trial play of a 10^12 BPM chart runs its frames', { timeout: 60000 }, async () => {
    const page = await openWorkshop(h);
    await chooseFile(page, '#wsAudioBtn', TONE);
    await page.waitForFunction(() => window.VELOXAW.dur > 0);
    await importChart(page, 'bpm-huge.json');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.VELOXA.mode === 'playing' && window.VELOXA.songTime > -1, null, {
        timeout: 15000,
    });
    const t1 = await state(page, 'songTime');
    await page.waitForFunction((t) => window.VELOXA.songTime > t + 0.3, t1, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.VELOXA.beat), 0.06, 'beat lines 0.06 s apart at the 1000 BPM edge');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

// The page's live JS heap after a full collection, through the browser's own protocol.
async function heapMB(page, cdp) {
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    return usedSize / 2 ** 20;
}

test(
    'a million-note chart: refused on import with its count; as a list, 80 deletions and their undo keep the heap within 64 MB',
    { timeout: 300000 },
    async (t) => {
        const page = await openWorkshop(h);
        const cdp = await page.context().newCDPSession(page);
        await importChart(page, 'million.json');
        assert.equal(await hint(page), '谱面有 1000000 个音符，超过上限 20000，无法导入');
        assert.equal((await ws(page)).n, 0);
        // The history must still stay small for a list that long, however it came about.
        await page.evaluate(
            (text) => {
                window.VELOXAW.notes = JSON.parse(text).notes.map(([t, l, h = 0]) => ({ t, l, h }));
            },
            readFileSync(FILES['million.json'], 'utf8'),
        );
        assert.equal((await ws(page)).n, 1e6);
        const sum = await notesSum(page);
        const loaded = await heapMB(page, cdp);
        for (let i = 0; i < 80; i++) {
            // The chart is dense: each press lands on a note and deletes it, a second further each time.
            await page.evaluate((t) => {
                window.VELOXAW.dur = 3600;
                window.VELOXAW.t = t;
            }, 200 + i);
            await pressTimeline(page);
        }
        assert.equal((await ws(page)).n, 1e6 - 80);
        const edited = await heapMB(page, cdp);
        t.diagnostic(`heap ${loaded.toFixed(1)} MB with the chart, ${edited.toFixed(1)} MB after 80 edits`);
        assert.ok(edited - loaded < 64, `80 edits grew the heap by ${(edited - loaded).toFixed(1)} MB`);
        for (let i = 0; i < 80; i++) await page.click('#wsUndo');
        assert.equal(await notesSum(page), sum, 'every deleted note back in its place');
        await page.click('#wsUndo');
        assert.equal(await hint(page), '没有可撤销的操作');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    },
);
