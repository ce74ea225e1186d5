// Getting back into a song quickly: the held retry key from play, pause and results, and Enter or
// Space on the loading screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS, state, waitForBoot } from './harness.mjs';
import { startFixtureRun, skipTo } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// The page time of the retry key's last key-down, and of the first frame after it that found a
// new run (its song time back in the lead-in).
function watchRestart(page) {
    return page.evaluate(() => {
        window.__retry = { down: null, restarted: null };
        window.addEventListener('keydown', (e) => {
            if (e.code === 'Backquote' && !e.repeat) window.__retry.down = e.timeStamp;
        });
    });
}

async function holdUntilRestart(page) {
    await page.keyboard.down('Backquote');
    await page.waitForFunction(() => window.VELOXA.mode === 'playing' && window.VELOXA.songTime < 0, null, {
        timeout: 5000,
    });
    const heldFor = await page.evaluate(() => performance.now() - window.__retry.down);
    await page.keyboard.up('Backquote');
    return heldFor;
}

test('holding the retry key restarts the run from play, pause and results; a tap does nothing', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [[20, 0]]);
    await watchRestart(page);
    const reach = {
        playing: async () => {},
        paused: async () => {
            await page.keyboard.press('Escape');
            assert.equal(await state(page, 'mode'), 'paused');
        },
        result: async () => {
            await page.evaluate(() => window.VELOXAT.finishNow());
            assert.equal(await state(page, 'mode'), 'result');
        },
    };
    for (const [mode, get] of Object.entries(reach)) {
        await skipTo(page, 5);
        await get();
        // A tap: down and straight up leaves no hold waiting, and the run goes on as it was.
        await page.keyboard.down('Backquote');
        assert.equal(await page.evaluate(() => window.VELOXAT.retryHeld()), true, mode);
        await page.keyboard.up('Backquote');
        assert.equal(await page.evaluate(() => window.VELOXAT.retryHeld()), false, mode);
        await sleep(400);
        assert.equal(await state(page, 'mode'), mode, `${mode}: a tap changes nothing`);
        assert.ok((await state(page, 'songTime')) >= 5, `${mode}: the run was not restarted`);

        const heldFor = await holdUntilRestart(page);
        assert.ok(heldFor >= 299, `${mode}: restarted after ${heldFor} ms of holding`);
        assert.equal(await state(page, 'finished'), false, mode);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('Enter or Space on a ready loading screen starts the run at once; the Enter that opened it does not', async () => {
    for (const key of ['Enter', 'Space']) {
        const page = await h.open(PACK);
        await waitForBoot(page);
        await page.mouse.click(640, 4);
        await page.waitForFunction(() => document.getElementById('playBtn')?.textContent === '开始游玩', null, {
            timeout: 15000,
        });
        // Enter on the song list opens the loading screen, and that same press goes no further.
        await page.keyboard.press('Enter');
        assert.equal(await state(page, 'mode'), 'trans', key);
        assert.equal(await page.locator('#transCount').textContent(), '5');
        await page.keyboard.press(key);
        // The song is decoded already: the run has begun within the key's own handling.
        assert.equal(await state(page, 'mode'), 'playing', key);
        assert.ok((await state(page, 'songTime')) < -1.5, `${key}: the run's lead-in has only begun`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    }
});
