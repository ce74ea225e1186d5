// The audio offset: its settings row and the calibration screen, tapped at known event times
// against the click track on a clock the test knows exactly.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, waitForBoot, state, visibleOverlays } from './harness.mjs';
import { installClock, pressAt, pointerAt } from './clock-harness.mjs';

const SETTINGS_KEY = 'veloxa.settings.v1';
const KEYS = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || 'null'), SETTINGS_KEY);

async function openCalibration(page) {
    const before = await page.evaluate(() => window.__clock.starts.length);
    await page.click('#btnCalib');
    assert.deepEqual(await visibleOverlays(page), ['calibScreen']);
    // The clicks are the sources started from here on, one beat apart.
    const beats = await page
        .waitForFunction((n) => {
            const whens = [...new Set(window.__clock.starts.slice(n).map((s) => s.when))].sort((a, b) => a - b);
            return whens.length >= 16 && whens;
        }, before)
        .then((r) => r.jsonValue());
    return beats;
}

// Taps stamped at beat i + delta ms, each sent a little after its moment; a pointer tap on the
// screen beside the card counts like a key.
async function tapBeats(page, beats, deltas, pointerAtIndex = -1) {
    for (const [i, d] of deltas.entries()) {
        const ms = await page.evaluate(
            async ({ c, d }) => {
                const at = window.__clock.pageAt(c + d / 1000);
                await window.__clock.until(at + 12);
                return at;
            },
            { c: beats[i + 1], d },
        );
        if (i === pointerAtIndex) await pointerAt(page, 60, 680, ms);
        else await pressAt(page, KEYS[i % 4], ms);
    }
}

// The hub's settings screen on a clock the test knows.
async function settingsOnClock() {
    const page = await h.newPage();
    await installClock(page);
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    await page.click('#btnSettings');
    return page;
}

const result = (page) =>
    page.evaluate(() => ({
        text: document.getElementById('calibResult').textContent,
        apply: !document.getElementById('calibApply').disabled,
    }));

test('calibration: a steady click track, the median and spread of the taps, applied as the offset', async () => {
    const page = await settingsOnClock();
    assert.equal(await page.textContent('#offsetVal'), '+0 ms');

    const beats = await openCalibration(page);
    assert.equal(beats.length, 16);
    const gaps = beats.slice(1).map((b, i) => b - beats[i]);
    assert.ok(
        gaps.every((g) => Math.abs(g - 0.5) < 1e-6),
        `120 bpm: ${gaps}`,
    );
    assert.equal(await state(page, 'mode'), 'calibrate');

    // A stray tap far before the first beat is not counted.
    const stray = await page.evaluate((c) => window.__clock.pageAt(c - 0.4), beats[0]);
    await page.evaluate((ms) => window.__clock.until(ms + 5), stray);
    await pressAt(page, 'KeyD', stray);
    // Median 51 with both middle taps on it and a spread of 5.96. On the test clock's 10 ms steps
    // the page's clock can read up to about 2 ms early (its trail of the output stamps falls
    // short of the steps' edge by the phase of the readings nearest to it), never late.
    const deltas = [46, 51, 42, 60, 56, 45, 57, 51];
    await tapBeats(page, beats, deltas.slice(0, 7), 3);
    assert.deepEqual(await result(page), { text: '', apply: false }, 'seven taps give no result yet');
    await tapBeats(page, beats.slice(7), deltas.slice(7));
    const r = await result(page);
    assert.equal(r.apply, true);
    const median = Number(r.text.match(/([+-]\d+) ms/)?.[1]);
    assert.ok(median >= 49 && median <= 51, r.text);
    assert.match(r.text, /偏晚/);
    assert.match(r.text, /±6 ms/);

    await page.click('#calibApply');
    assert.deepEqual(await visibleOverlays(page), ['settingsScreen']);
    assert.equal(await state(page, 'mode'), 'settings');
    assert.equal(await page.textContent('#offsetVal'), `+${median} ms`);
    assert.equal((await stored(page)).offset, median);

    // Esc leaves a finished calibration without touching the offset.
    const again = await openCalibration(page);
    await tapBeats(page, again, [-20, -25, -18, -22, -30, -15, -21, -19]);
    assert.match((await result(page)).text, /-2[012] ms/);
    assert.match((await result(page)).text, /偏早/);
    await page.keyboard.press('Escape');
    assert.deepEqual(await visibleOverlays(page), ['settingsScreen']);
    assert.equal(await page.textContent('#offsetVal'), `+${median} ms`);
    assert.equal((await stored(page)).offset, median);
    assert.deepEqual(page.errors, []);
});

test('calibration: a wide spread is named and applied only on a second press; stale stamps still count', async () => {
    const page = await settingsOnClock();
    const beats = await openCalibration(page);
    // An event stamped 20 s before it was handled, as a platform clock not yet matched to the
    // page's can give: it counts, at about the moment it was handled.
    const ms = await page.evaluate(async (c) => {
        const at = window.__clock.pageAt(c);
        await window.__clock.until(at);
        return at;
    }, beats[1]);
    await pressAt(page, 'KeyD', ms - 20000);
    assert.match(await page.textContent('#calibTaps'), /已敲击 1 次/);

    // With the stale one (its error the moment it was handled), a spread of about ±64 ms or more.
    await tapBeats(page, beats.slice(1), [0, 80, -80, 60, -60, 90, -90, 10]);
    const r = await result(page);
    assert.ok(Number(r.text.match(/±(\d+) ms/)?.[1]) > 60, r.text);
    assert.match(await page.textContent('#calibWarn'), /波动超过 ±40 ms/);
    assert.equal(await page.textContent('#calibApply'), '应用');
    await page.click('#calibApply');
    assert.deepEqual(await visibleOverlays(page), ['calibScreen'], 'the first press only asks');
    assert.equal(await page.textContent('#calibApply'), '确认应用');
    assert.match(await page.textContent('#calibWarn'), /再点一次/);
    await page.click('#calibApply');
    assert.deepEqual(await visibleOverlays(page), ['settingsScreen']);
    const median = Number((r.text.match(/([+-]\d+) ms/) || [])[1]);
    assert.equal((await stored(page)).offset, median);
    assert.deepEqual(page.errors, []);
});

test('calibration: the visual step times taps against the flash on the page clock and sets the visual offset', async () => {
    const page = await settingsOnClock();
    await openCalibration(page);
    const before = await stored(page);
    await page.click('#calibStepVisual');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('calibLane')).display), 'block');
    const beats = await page.evaluate(() => window.VELOXAT.calibBeats());
    assert.equal(beats.length, 16);
    for (const [i, d] of [28, 31, 35, 30, 26, 33, 30, 29].entries()) {
        const at = beats[i + 1] * 1000 + d;
        await page.evaluate((ms) => window.__clock.until(ms + 12), at);
        await pressAt(page, KEYS[i % 4], at);
    }
    const r = await result(page);
    assert.match(r.text, /中位偏差 \+30 ms（画面偏晚）/);
    await page.click('#calibApply');
    assert.deepEqual(await visibleOverlays(page), ['settingsScreen']);
    assert.equal(await page.textContent('#visualOffsetVal'), '+30 ms');
    const after = await stored(page);
    assert.equal(after.visualOffset, 30);
    assert.equal(after.offset, before?.offset ?? 0, 'the audio offset is left alone');
    assert.deepEqual(page.errors, []);
});
