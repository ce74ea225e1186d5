// Song previews on the select screen, observed at the audio graph: which buffer starts where,
// the level it fades to, and the fade-out scheduled when the player moves on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, waitForBoot, state } from './harness.mjs';

const PACK = PACKS[2];
let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Records every source start and stop and every gain level it passes through, kept in
// session storage too, so the record outlives a navigation to another page.
const RECORD = () => {
    const rec = [];
    window.__sources = rec;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
        const ctx = this.context;
        const mode = window.VELOXA?.mode;
        rec.push({ node: this, when, offset, dur: this.buffer?.duration ?? 0, now: ctx.currentTime, mode, stop: null });
        return start.call(this, when, offset, ...rest);
    };
    const stop = AudioScheduledSourceNode.prototype.stop;
    AudioScheduledSourceNode.prototype.stop = function (when = 0) {
        const r = rec.find((x) => x.node === this);
        if (r) r.stop = { when, now: this.context.currentTime };
        return stop.call(this, when);
    };
    for (const name of ['setValueAtTime', 'linearRampToValueAtTime']) {
        const real = AudioParam.prototype[name];
        AudioParam.prototype[name] = function (value, time) {
            (this.__events ??= []).push([name, value, time]);
            return real.call(this, value, time);
        };
    }
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (dest, ...rest) {
        if (dest instanceof AudioNode) this.__out = dest;
        return connect.call(this, dest, ...rest);
    };
    addEventListener('pagehide', () => {
        const plain = rec.map(({ node, ...r }) => ({ ...r, gain: node.__out?.gain?.value ?? null }));
        sessionStorage.setItem('sources', JSON.stringify(plain));
    });
};

// The sources longer than a second that started from `from` on: music and previews, not hits.
const songStarts = (page, from = 0) =>
    page.evaluate(
        (from) =>
            window.__sources
                .slice(from)
                .filter((r) => r.dur > 1)
                .map(({ node, ...r }) => ({ ...r, gain: node.__out?.gain?.value ?? null })),
        from,
    );

const count = (page) => page.evaluate(() => window.__sources.length);

const previewPoint = (page, id) =>
    page.evaluate((id) => {
        const s = window.VELOXAT.songs.find((x) => x.id === id);
        return { at: s.preview ?? 0.4 * s.dur, dur: s.dur };
    }, id);

const cursorId = (page) => page.evaluate(() => window.VELOXAT.songs[window.VELOXAT.sel.idx].id);

async function clickRow(page, id) {
    const i = await page.evaluate((id) => {
        const title = window.VELOXAT.songs.find((s) => s.id === id).title;
        return [...document.querySelectorAll('#selList .song-item .stitle')].findIndex((e) => e.textContent === title);
    }, id);
    await page.click(`#selList .song-item >> nth=${i}`);
}

const waitStarts = (page, from, n) =>
    page.waitForFunction(
        ({ from, n }) => window.__sources.slice(from).filter((r) => r.dur > 1).length >= n,
        { from, n },
        { timeout: 15000 },
    );

test('a chosen song previews from its preview point, fading in to 0.6 of the music level', async () => {
    const page = await h.newPage();
    await page.addInitScript(RECORD);
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await page.mouse.click(640, 4);
    await waitStarts(page, 0, 1);
    const first = await cursorId(page);
    const [p] = await songStarts(page);
    const point = await previewPoint(page, first);
    assert.ok(Math.abs(p.offset - point.at) < 1e-6, `starts at ${p.offset}, preview point ${point.at}`);
    assert.ok(Math.abs(p.dur - point.dur) < 1, 'the song itself, from the one-song cache');
    // The level's automation from the start: silent, then a ramp to 0.6 of the music level.
    const ramp = await page.evaluate(() => window.__sources.find((x) => x.dur > 1).node.__out.gain.__events);
    assert.deepEqual(ramp.slice(0, 1), [['setValueAtTime', 0, p.now]], `fading in: ${JSON.stringify(ramp)}`);
    assert.equal(ramp[1][0], 'linearRampToValueAtTime');
    assert.ok(Math.abs(ramp[1][1] - 0.6 * 0.82) < 1e-6 && ramp[1][2] > p.now, JSON.stringify(ramp));
    // Once the context's clock has passed the ramp's end, the level stands there.
    await page.waitForFunction(
        (end) => window.__sources.find((x) => x.dur > 1).node.context.currentTime > end,
        ramp[1][2],
    );
    const [later] = await songStarts(page);
    assert.ok(Math.abs(later.gain - 0.6 * 0.82) < 0.01, `settled at ${later.gain}`);
    assert.equal(later.stop, null);

    // Another row: the first preview fades out over 0.4 s, the new song previews from its point.
    const n = await count(page);
    const other = await page.evaluate((id) => window.VELOXAT.songs.find((s) => s.id !== id).id, first);
    await clickRow(page, other);
    const [faded] = await songStarts(page);
    assert.ok(faded.stop, 'the first preview is stopped');
    assert.ok(Math.abs(faded.stop.when - faded.stop.now - 0.4) < 0.02, `stop ${JSON.stringify(faded.stop)}`);
    await waitStarts(page, n, 1);
    const [second] = await songStarts(page, n);
    assert.ok(Math.abs(second.offset - (await previewPoint(page, other)).at) < 1e-6);

    // Play: the preview fades out and the loading screen stays silent until the run's music.
    await page.click('#playBtn');
    assert.equal(await state(page, 'mode'), 'trans');
    const [stopped] = await songStarts(page, n);
    assert.ok(stopped.stop && Math.abs(stopped.stop.when - stopped.stop.now - 0.4) < 0.02);
    const m = await count(page);
    await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
    const during = (await songStarts(page, m)).filter((r) => r.mode === 'trans');
    assert.deepEqual(during, [], 'nothing starts during the loading screen');
    const [music] = await songStarts(page, m);
    assert.equal(music.offset, 0, 'the run plays its music from the start');
    assert.deepEqual(page.errors, []);
});

test('back to the hub fades the preview out; a song that fails to load previews nothing', async () => {
    const page = await h.newPage();
    await page.addInitScript(RECORD);
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await page.mouse.click(640, 4);
    await waitStarts(page, 0, 1);

    // A song whose music is missing, first in the list.
    await page.evaluate(() => {
        const T = window.VELOXAT;
        T.songs.unshift({ ...T.songs[0], id: 'nomusic', title: '!!! missing', audio: 'audio/missing.mp3' });
        T.resort();
    });
    const n = await count(page);
    await clickRow(page, 'nomusic');
    await page.waitForFunction(() => document.getElementById('playBtn').textContent === '音频加载失败 · 重试');
    await page.waitForTimeout(500);
    const since = await songStarts(page, n);
    assert.deepEqual(since, [], 'no preview');
    const all = await songStarts(page);
    assert.ok(
        all.every((r) => r.stop),
        'the earlier preview was stopped',
    );

    // Back to a real song, then the back button: the preview fades out as the page leaves.
    const real = await page.evaluate(() => window.VELOXAT.songs[1].id);
    const k = await count(page);
    await clickRow(page, real);
    await waitStarts(page, k, 1);
    await page.click('#selBack');
    await page.waitForURL(`**/app/${HUB}/`);
    await waitForBoot(page);
    const kept = await page.evaluate(() => JSON.parse(sessionStorage.getItem('sources')));
    const last = kept.filter((r) => r.dur > 1).at(-1);
    assert.ok(last.stop, 'stopped on the way out');
    assert.ok(Math.abs(last.stop.when - last.stop.now - 0.4) < 0.02);
    assert.deepEqual(page.errors, []);
});
