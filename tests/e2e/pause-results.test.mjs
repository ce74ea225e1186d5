// Pause and resume, a hidden page, the end of a run, the results screen and the best store.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, state, visibleOverlays } from './harness.mjs';
import { startFixtureRun, openWithAudio, freezeAt, skipTo, FIXTURE_ID } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;
const BEST_KEY = 'veloxa.best.v1';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const text = (page, id) => page.locator('#' + id).textContent();
const pauseBtnShown = (page) => page.locator('#pauseBtn').isVisible();

function setVisibility(page, v) {
    return page.evaluate((v) => {
        Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    }, v);
}

test('Esc pauses with the clock stopped; the resume countdown runs on frames and is cancelable', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [[20, 0]]);
    await skipTo(page, 5);
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'mode'), 'paused');
    assert.deepEqual(await visibleOverlays(page), ['pauseScreen']);
    assert.equal(await pauseBtnShown(page), false);
    const frozen = await state(page, 'songTime');
    await sleep(300);
    assert.equal(await state(page, 'songTime'), frozen);

    await page.keyboard.press('Escape');
    assert.ok((await state(page, 'resumeCd')) > 0);
    assert.deepEqual(await visibleOverlays(page), []);
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'resumeCd'), 0);
    assert.deepEqual(await visibleOverlays(page), ['pauseScreen']);

    await page.click('#resumeBtn');
    // Read the moment a second of the countdown has run on frames (frames advance it by at most
    // 50 ms each): still paused, song time unmoved.
    const seen = await page.waitForFunction(
        () => {
            const S = window.VELOXA;
            return S.resumeCd < 2 && { cd: S.resumeCd, mode: S.mode, songTime: S.songTime };
        },
        null,
        { polling: 'raf' },
    );
    const counting = await seen.jsonValue();
    assert.ok(counting.cd > 0, `the countdown is not over yet: ${counting.cd}`);
    assert.equal(counting.mode, 'paused', 'still counting down');
    assert.equal(counting.songTime, frozen, 'the countdown does not move song time');
    // Song time on the first frame seen in play again: where the pause left it.
    const resumedAt = await page.waitForFunction(
        () => window.VELOXA.mode === 'playing' && window.VELOXA.songTime,
        null,
        { timeout: 8000 },
    );
    assert.ok(Math.abs((await resumedAt.jsonValue()) - frozen) < 0.1);
    assert.equal(await pauseBtnShown(page), true);
    assert.deepEqual(page.errors, []);
});

test('a hidden page pauses the run; shown again it stays on the pause screen', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [[20, 0]]);
    await setVisibility(page, 'hidden');
    assert.equal(await state(page, 'mode'), 'paused');
    await setVisibility(page, 'visible');
    assert.equal(await state(page, 'resumeCd'), 0);
    assert.deepEqual(await visibleOverlays(page), ['pauseScreen']);
});

const best = (page) => page.evaluate((id) => window.VELOXAT.getBest(id, 'easy'), FIXTURE_ID);

test('results: texts of the run, a best saved only when better and never for autoplay', async () => {
    const page = await openWithAudio(h, PACK);
    await startFixtureRun(page, [
        [4, 0],
        [6, 1],
    ]);
    await freezeAt(page, 4);
    await page.keyboard.press('KeyD');
    await page.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await state(page, 'mode'), 'result');
    assert.deepEqual(await visibleOverlays(page), ['resultScreen']);
    assert.equal(await pauseBtnShown(page), false);
    assert.deepEqual(await state(page, 'counts'), { perfect: 1, great: 0, good: 0, miss: 0 });
    assert.equal(await text(page, 'grade'), 'D');
    assert.equal(await page.locator('#gradeFc').isVisible(), true);
    assert.equal(await text(page, 'gradeLabel'), 'NEW RECORD');
    assert.equal(await text(page, 'rSong'), 'Fixture Tone  ·  EASY');
    assert.equal(await text(page, 'rScore'), '500,000');
    assert.equal(await text(page, 'rAcc'), '50.00%');
    assert.equal(await text(page, 'rCombo'), '1');
    assert.equal(await text(page, 'rDiff'), '简单');
    assert.deepEqual(await Promise.all(['rPerfect', 'rGreat', 'rGood', 'rMiss'].map((id) => text(page, id))), [
        '1',
        '0',
        '0',
        '0',
    ]);
    assert.equal(await text(page, 'retryBtn'), '再来一次');
    assert.equal(await text(page, 'backBtn'), '返回选曲');
    assert.deepEqual(await best(page), { score: 500000, acc: 50, grade: 'D', fc: true, miss: 0 });

    // A worse run: not better, so the label reads RESULT and the record stays.
    await page.click('#retryBtn');
    assert.equal(await state(page, 'mode'), 'playing');
    await skipTo(page, 6.3);
    await page.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await text(page, 'gradeLabel'), 'RESULT');
    assert.equal(await page.locator('#gradeFc').isVisible(), false);
    assert.equal((await best(page)).score, 500000);

    // Autoplay scores a million and still saves nothing.
    await page.evaluate(() => {
        window.VELOXA.auto = true;
    });
    await page.click('#retryBtn');
    await skipTo(page, 7);
    await page.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await text(page, 'gradeLabel'), 'AUTOPLAY PREVIEW');
    assert.equal(await text(page, 'rScore'), '1,000,000');
    assert.equal(await text(page, 'grade'), 'PP');
    assert.equal((await best(page)).score, 500000);

    await page.click('#backBtn');
    assert.equal(await state(page, 'mode'), 'select');
    assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
    assert.deepEqual(page.errors, []);
});

test('the run ends by itself 1.2 s after its length', async () => {
    const page = await openWithAudio(h, PACK);
    await startFixtureRun(page, [[2, 0]], { dur: 5 });
    await freezeAt(page, 6.19);
    assert.equal(await state(page, 'mode'), 'playing');
    await freezeAt(page, 6.21);
    assert.equal(await state(page, 'mode'), 'result');
    assert.equal(await text(page, 'rMiss'), '1');
});

test('storage that throws or holds bad JSON never stops a run or its results', async () => {
    const broken = await h.newPage();
    await broken.addInitScript(() => {
        Object.defineProperty(window, 'localStorage', {
            configurable: true,
            get() {
                throw new Error('storage denied');
            },
        });
    });
    await broken.goto(h.base + PACK);
    await startFixtureRun(broken, [[4, 0]]);
    await broken.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await text(broken, 'gradeLabel'), 'RESULT', 'a write that failed is no record');
    assert.equal(await text(broken, 'toast'), '成绩未能保存');
    assert.equal(await best(broken), null);
    assert.deepEqual(broken.errors, []);

    const malformed = await h.newPage();
    await malformed.addInitScript((key) => {
        if (!sessionStorage.getItem('seeded')) {
            sessionStorage.setItem('seeded', '1');
            localStorage.setItem(key, '{"e2efixture": {"easy": ');
        }
    }, BEST_KEY);
    await malformed.goto(h.base + PACK);
    await startFixtureRun(malformed, [[4, 0]]);
    assert.equal(await best(malformed), null);
    await malformed.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await text(malformed, 'gradeLabel'), 'NEW RECORD');
    const stored = await malformed.evaluate((key) => JSON.parse(localStorage.getItem(key)), BEST_KEY);
    assert.equal(stored[FIXTURE_ID].easy.score, 0);
    const backup = await malformed.evaluate((key) => localStorage.getItem(key + '.backup'), BEST_KEY);
    assert.equal(backup, '{"e2efixture": {"easy": ', 'the text that did not read is copied aside');
    assert.deepEqual(malformed.errors, []);
});

test('"退出" on a pack page loads the hub, which opens at home', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [[4, 0]]);
    await page.keyboard.press('Escape');
    await Promise.all([page.waitForURL(`**/app/${HUB}/`), page.click('#quitBtn')]);
    await page.waitForFunction(() => window.VELOXA && window.VELOXA.mode === 'home');
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
});

test('on the hub "退出" returns home and closes the audio graph; the next visit builds a new one', async () => {
    const page = await openWithAudio(h, `/app/${HUB}/`);
    await page.click('#btnStart');
    assert.equal(await state(page, 'mode'), 'select');
    await startFixtureRun(page, [[4, 0]]);
    await page.keyboard.press('Escape');
    await page.click('#quitBtn');
    assert.equal(await state(page, 'mode'), 'home');
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    assert.equal(await pauseBtnShown(page), false);
    assert.equal(await state(page, 'songTime'), -99);
    // Closing a context settles asynchronously: wait for it rather than for a slow enough machine.
    await page.waitForFunction(() => window.__contexts.length === 1 && window.__contexts[0].state === 'closed');
    assert.deepEqual(await page.evaluate(() => window.__contexts.map((c) => c.state)), ['closed']);

    await page.click('#btnStart');
    const states = await page.evaluate(() => window.__contexts.map((c) => c.state));
    assert.equal(states.length, 2);
    assert.notEqual(states[1], 'closed');
    assert.deepEqual(page.errors, []);
});
