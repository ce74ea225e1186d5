// Hostile stored values in the browser: a best store cut off in its tail, records of the wrong
// shape, a 100,000-digit score, storage that is full, and key codes a megabyte long.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, waitForBoot } from './harness.mjs';
import { startFixtureRun, openWithAudio, freezeAt, FIXTURE_ID } from './run-fixture.mjs';
import { CUT_STORE, BAD_RECORDS, MEGA_KEYS } from '../fixtures/hostile.mjs';

const PACK = `/app/${PACKS[2]}/`;
const BEST_KEY = 'veloxa.best.v1';
// The fixture's songs under ids of the seven-song pack.
const CUT = CUT_STORE.replace('"alpha"', '"windup"').replace('"beta"', '"pulse"').replace('"gamma"', '"adofai"');

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Values written as they stand, with no durable copy left to make good what they lack.
async function withStorage(page, entries) {
    await page.evaluate(async (e) => {
        for (const [k, v] of Object.entries(e)) localStorage.setItem(k, v);
        await new Promise((resolve) => {
            const req = indexedDB.deleteDatabase('veloxa');
            req.onsuccess = req.onerror = resolve;
        });
    }, entries);
    await page.reload();
    await waitForBoot(page);
}

// The three best boxes of the panel for a song and difficulty, as the player reads them.
async function bests(page, id, diff) {
    const row = await page.evaluate((i) => {
        const title = window.VELOXAT.songs.find((s) => s.id === i).title;
        return [...document.querySelectorAll('#selList .stitle')].findIndex((e) => e.textContent === title);
    }, id);
    await page.click(`#selList .song-item >> nth=${row}`);
    await page.click(`#selInfo .dbtn[data-diff="${diff}"]`);
    return page.$$eval('#selInfo .best-val', (els) => els.map((e) => e.textContent));
}

test('the panel: readable records of a cut-off store still show, wrong shapes read "--"', async () => {
    const page = await h.open(PACK);
    await waitForBoot(page);
    await withStorage(page, { [BEST_KEY]: CUT });
    assert.deepEqual(await bests(page, 'windup', 'hard'), ['820,000', '81.50%', 'A']);
    assert.deepEqual(await bests(page, 'adofai', 'easy'), ['990,000', '99.10%', 'SFC']);
    assert.deepEqual(await bests(page, 'adofai', 'hard'), ['--', '--', '--'], 'the record the cut went through');
    for (const bad of BAD_RECORDS) {
        await withStorage(page, { [BEST_KEY]: JSON.stringify({ windup: { hard: bad } }) });
        assert.deepEqual(await bests(page, 'windup', 'hard'), ['--', '--', '--'], JSON.stringify(bad).slice(0, 60));
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

async function finishFixtureRun(page) {
    await startFixtureRun(page, [[4, 0]]);
    await freezeAt(page, 4);
    await page.keyboard.press('KeyD');
    await page.evaluate(() => window.VELOXAT.finishNow());
    return page.locator('#gradeLabel').textContent();
}

test('the first save after damage copies the store aside and keeps what it could read', async () => {
    const page = await openWithAudio(h, PACK);
    await waitForBoot(page);
    await withStorage(page, { [BEST_KEY]: CUT });
    assert.equal(await finishFixtureRun(page), 'NEW RECORD');
    const { backup, store } = await page.evaluate(
        (k) => ({ backup: localStorage.getItem(k + '.backup'), store: JSON.parse(localStorage.getItem(k)) }),
        BEST_KEY,
    );
    assert.equal(backup, CUT);
    assert.deepEqual(Object.keys(store).sort(), ['adofai', 'e2efixture', 'pulse', 'windup']);
    assert.equal(store.windup.hard.score, 820000);
    assert.equal(store[FIXTURE_ID].easy.score, 1000000);
    await page.context().close();
});

test('storage that is full: no NEW RECORD, a toast says the score was not saved', async () => {
    const page = await openWithAudio(h, PACK);
    await waitForBoot(page);
    // Fill the origin's storage until not one more character fits.
    await page.evaluate(() => {
        let chunk = 'x'.repeat(1 << 20);
        for (let i = 0; chunk.length; i++) {
            try {
                localStorage.setItem('fill' + i, chunk);
            } catch {
                chunk = chunk.slice(0, chunk.length >> 1);
            }
        }
    });
    assert.equal(await finishFixtureRun(page), 'RESULT');
    // Shown is the toast's class: it is laid out, at opacity 0, even when hidden.
    const toast = await page.$eval('#toast', (t) => [t.textContent, t.classList.contains('show')]);
    assert.deepEqual(toast, ['成绩未能保存', true]);
    assert.equal(await page.evaluate((id) => window.VELOXAT.getBest(id, 'easy'), FIXTURE_ID), null);
    await page.context().close();
});

test('key codes a megabyte long: the default keys are bound and shown, other settings load', async () => {
    const page = await h.open(`/app/${HUB}/`);
    await waitForBoot(page);
    await withStorage(page, { 'veloxa.settings.v1': MEGA_KEYS });
    await page.click('#btnSettings');
    const lanes = '.keys-grid .keybtn .klab';
    assert.deepEqual(await page.$$eval(lanes, (els) => els.map((e) => e.textContent.slice(0, 8))), [
        'D',
        'F',
        'J',
        'K',
    ]);
    assert.equal(await page.locator('#speedVal').textContent(), '1.50x');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
