// Records kept durably in the real browser: a best score and a sort mode that local storage
// lost, or holds older, come back from their durable copies when the page starts again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS, waitForBoot } from './harness.mjs';
import { startFixtureRun, openWithAudio, freezeAt, FIXTURE_ID } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;
const BEST_KEY = 'veloxa.best.v1';
const SORT_KEY = 'veloxa.sort';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Counts the documents the page has started, so a test knows when the restoring reload is over.
const countStarts = (page) =>
    page.addInitScript(() => sessionStorage.setItem('starts', String(Number(sessionStorage.getItem('starts')) + 1)));

// Polls through page loads: an evaluation that meets a navigation is tried again.
async function until(page, probe, arg, what) {
    for (let tries = 0; tries < 500; tries++) {
        const v = await page.evaluate(probe, arg).catch(() => null);
        if (v) return v;
        await page.waitForTimeout(20);
    }
    throw new Error(`no ${what}`);
}

async function reloadAndRestore(page) {
    const starts = Number(await page.evaluate(() => sessionStorage.getItem('starts')));
    await page.reload();
    // The reload, then the page's own reload once it has put the records back.
    await until(
        page,
        (n) => Number(sessionStorage.getItem('starts')) === n && window.VELOXAT,
        starts + 2,
        'reload after the restore',
    );
    await waitForBoot(page);
}

test('a best score and a sort mode lost from local storage, or left worse there, come back', async () => {
    const page = await openWithAudio(h, PACK);
    await countStarts(page);
    await page.reload();
    await waitForBoot(page);
    await page.click('#sortBar .sbtn:text-is("难度")');
    await startFixtureRun(page, [[4, 0]]);
    await freezeAt(page, 4);
    await page.keyboard.press('KeyD');
    await page.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await page.locator('#gradeLabel').textContent(), 'NEW RECORD');
    const kept = await page.evaluate((k) => localStorage.getItem(k), BEST_KEY);

    // As after a browser killed before it wrote local storage to disk.
    await page.evaluate(() => localStorage.clear());
    await reloadAndRestore(page);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), BEST_KEY), kept);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), SORT_KEY), 'level');
    assert.deepEqual(await page.$$eval('#sortBar .sbtn.on', (els) => els.map((e) => e.textContent)), ['难度']);
    const best = await page.evaluate((id) => window.VELOXAT.getBest(id, 'easy'), FIXTURE_ID);
    assert.equal(best.score, 1000000);

    // A worse record left in local storage (an older text) gives way to the durable one.
    await page.evaluate(
        ([k, id]) => localStorage.setItem(k, JSON.stringify({ [id]: { easy: { score: 5, acc: 1, miss: 3 } } })),
        [BEST_KEY, FIXTURE_ID],
    );
    await reloadAndRestore(page);
    assert.equal((await page.evaluate((id) => window.VELOXAT.getBest(id, 'easy'), FIXTURE_ID)).score, 1000000);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
