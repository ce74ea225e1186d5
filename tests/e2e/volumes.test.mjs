// Master and music volume: the sliders set the gains the audio graph and the result music play
// at, at once and after a reload, and the song preview goes through the music bus.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, waitForBoot } from './harness.mjs';
import { recordLinks } from './run-fixture.mjs';

const SETTINGS_KEY = 'veloxa.settings.v1';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const levels = (page) => page.evaluate(() => window.VELOXAT.levels());
const near = (a, b) => Math.abs(a - b) < 1e-6;

function assertLevels(got, want, what) {
    for (const k of Object.keys(want)) assert.ok(near(got[k], want[k]), `${what}: ${k} ${got[k]}, not ${want[k]}`);
}

async function pressTimes(page, key, n) {
    for (let i = 0; i < n; i++) await page.keyboard.press(key);
}

test('the master and music sliders set the graph, the hit bus and the result music, and are kept', async () => {
    const page = await h.boot(`/app/${HUB}/`);
    await page.click('#btnSettings');
    assertLevels(await levels(page), { master: 0.82, music: 1, hits: 1, end: 0.62 }, 'full volume');

    // Result music playing while the sliders move follows them at once.
    await page.click('.hpick[data-e="milthm"]');
    await page.focus('#masterRange');
    await pressTimes(page, 'ArrowLeft', 10);
    await page.focus('#musicRange');
    await pressTimes(page, 'ArrowLeft', 15);
    const shown = (id) => page.textContent(`#${id}`);
    assert.deepEqual([await shown('masterVal'), await shown('musicVal'), await shown('hitVal')], ['50%', '25%', '80%']);
    const halfAndQuarter = { master: 0.82 * 0.5, music: 0.25, hits: 0.5, end: 0.62 * 0.5 * 0.25 };
    assertLevels(await levels(page), halfAndQuarter, 'after the sliders');
    const saved = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), SETTINGS_KEY);
    assert.deepEqual([saved.masterVol, saved.musicVol], [0.5, 0.25]);

    await page.reload();
    await waitForBoot(page);
    await page.click('#btnSettings');
    assertLevels(await levels(page), halfAndQuarter, 'after a reload');
    assert.equal(await page.inputValue('#musicRange'), '0.25');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test("a pack page's preview plays through the music bus at the stored music volume", async () => {
    const page = await h.newPage();
    await recordLinks(page);
    await page.addInitScript((k) => {
        if (!localStorage.getItem(k)) localStorage.setItem(k, JSON.stringify({ masterVol: 0.6, musicVol: 0.3 }));
    }, SETTINGS_KEY);
    await page.goto(`${h.base}/app/${PACKS[2]}/`);
    await waitForBoot(page);
    await page.mouse.click(640, 4);
    const path = await page.waitForFunction(() => {
        const links = window.__links;
        const source = links.find(([n]) => n instanceof AudioBufferSourceNode && n.buffer?.duration > 5);
        if (!source) return null;
        const chain = [source[1]];
        for (let i = 0; i < 3; i++) {
            const next = links.find(([n]) => n === chain.at(-1));
            if (!next) break;
            chain.push(next[1]);
        }
        return chain.map((n) => (n instanceof GainNode ? n.gain.value : n.constructor.name));
    });
    const [, bus, master, after] = await path.jsonValue();
    assert.ok(near(bus, 0.3) && near(master, 0.82 * 0.6), `preview, then ${bus} and ${master}`);
    assert.equal(after, 'DynamicsCompressorNode');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
