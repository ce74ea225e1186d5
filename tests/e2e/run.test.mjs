// A run played with real key presses: judged by their timing, holds kept and broken by releases.
// The audio clock is stopped at the song time of each press (freezeAt), so a key is judged at
// exactly that time however long it takes to reach the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS, state } from './harness.mjs';
import { startFixtureRun, openWithAudio, freezeAt, skipTo, notes } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;
const KEYS = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

test('key presses are graded by their distance to the note; early presses cost nothing', async () => {
    const page = await openWithAudio(h, PACK);
    // note time, lane, where the press falls, the grade it earns
    const cases = [
        [4, 0, 4.1, 'perfect'],
        [6, 1, 6.15, 'great'],
        [8, 2, 7.8, 'good'],
        [10, 3, 9.85, 'great'],
        [12, 0, 11.79, null],
        [14, 1, 14.0, 'perfect'],
    ];
    await startFixtureRun(
        page,
        cases.map(([t, lane]) => [t, lane]),
    );
    const got = [];
    for (const [i, [, lane, at]] of cases.entries()) {
        await freezeAt(page, at);
        await page.keyboard.press(KEYS[lane]);
        got.push((await notes(page))[i].res);
    }
    assert.deepEqual(
        got,
        cases.map((c) => c[3]),
    );
    // The note pressed too early was missed once song time passed it by more than 0.20 s.
    assert.equal((await notes(page))[4].res, 'miss');
    assert.deepEqual(await state(page, 'counts'), { perfect: 2, great: 2, good: 1, miss: 1 });
    assert.equal(await state(page, 'combo'), 1);
    assert.equal(await state(page, 'maxCombo'), 4);
    assert.deepEqual(page.errors, []);
});

test('a hold kept to its tail completes; one let go more than 0.14 s early breaks', async () => {
    const page = await openWithAudio(h, PACK);
    await startFixtureRun(page, [
        [4, 0, 1.0],
        [8, 1, 2.0],
        [12, 2, 1.0],
    ]);
    await freezeAt(page, 4.12);
    await page.keyboard.down('KeyD');
    assert.equal((await notes(page))[0].holding, true);
    assert.deepEqual(await state(page, 'press'), [true, false, false, false]);
    await freezeAt(page, 5.0);
    await page.keyboard.up('KeyD');

    await freezeAt(page, 8.0);
    await page.keyboard.down('KeyF');
    await freezeAt(page, 9.85);
    await page.keyboard.up('KeyF');

    await freezeAt(page, 12.0);
    await page.keyboard.down('KeyJ');
    await freezeAt(page, 12.87);
    await page.keyboard.up('KeyJ');
    assert.equal((await notes(page))[2].holding, true, 'let go inside the last 0.14 s');
    await skipTo(page, 13.05);

    assert.deepEqual(
        (await notes(page)).map((n) => n.res),
        ['perfect', 'miss', 'perfect'],
    );
    assert.deepEqual(await state(page, 'counts'), { perfect: 4, great: 1, good: 0, miss: 1 });
    assert.deepEqual(await state(page, 'press'), [false, false, false, false]);
    assert.deepEqual(page.errors, []);
});

test('autoplay plays every note perfect and ignores the keys', async () => {
    const page = await openWithAudio(h, PACK);
    await startFixtureRun(page, [
        [3, 0],
        [3, 1],
        [5, 2, 0.5],
    ]);
    await page.evaluate(() => {
        window.VELOXA.auto = true;
    });
    await freezeAt(page, 2.9);
    await page.keyboard.press('KeyD');
    assert.equal((await notes(page))[0].judged, false, 'a manual press is not judged');
    await page.keyboard.down('KeyJ');
    await skipTo(page, 5.2);
    await page.keyboard.up('KeyJ');
    await page.waitForFunction(() => window.VELOXA.notes.every((n) => n.judged));
    assert.deepEqual(await state(page, 'counts'), { perfect: 4, great: 0, good: 0, miss: 0 });
    assert.equal(await state(page, 'score'), 1000000);
    assert.deepEqual(
        (await notes(page)).map((n) => n.chord),
        [2, 2, 0],
    );
});

test('clicks and right clicks press the lane under the pointer; outside the field nothing', async () => {
    const page = await openWithAudio(h, PACK);
    await startFixtureRun(page, [
        [4, 1],
        [6, 2],
    ]);
    // 1280 x 720: lanes 126 px wide from x = 388.
    const laneX = (lane) => 388 + lane * 126 + 63;
    await freezeAt(page, 4);
    await page.mouse.click(387, 300);
    await page.mouse.click(388 + 4 * 126, 300);
    assert.deepEqual(
        (await notes(page)).map((n) => n.judged),
        [false, false],
    );
    await page.mouse.click(laneX(1), 100);
    await freezeAt(page, 6);
    await page.mouse.click(laneX(2), 650, { button: 'right' });
    assert.deepEqual(
        (await notes(page)).map((n) => n.res),
        ['perfect', 'perfect'],
    );
    assert.deepEqual(await state(page, 'press'), [false, false, false, false]);
    assert.deepEqual(page.errors, []);
});

test('a shipped chart: its run counts its units, and a note pressed on its lane key is judged', async () => {
    const page = await openWithAudio(h, PACK);
    await page.waitForFunction(() => window.VELOXAT && window.VELOXAT.songs.length > 0);
    await page.mouse.click(640, 4);
    await page.evaluate(() => window.VELOXAT.preload());
    await page.waitForFunction(
        () => {
            window.VELOXAT.startSongRun(window.VELOXAT.songs[0], 'normal');
            return window.VELOXA.mode === 'playing';
        },
        null,
        { timeout: 15000, polling: 200 },
    );
    const chart = await page.evaluate(() => window.VELOXAT.songs[0].charts.normal);
    assert.ok(chart.length > 0);
    assert.equal(await state(page, 'total'), chart.length + chart.filter((c) => c.length > 2).length);
    // A tap with no other note of its lane within 0.4 s, so the press can only mean it.
    const i = chart.findIndex(
        ([t, lane, hold], k) =>
            hold === undefined && !chart.some(([u, l], j) => j !== k && l === lane && Math.abs(u - t) < 0.4),
    );
    const [t, lane] = chart[i];
    await freezeAt(page, t + 0.12);
    await page.keyboard.press(KEYS[lane]);
    assert.equal((await notes(page))[i].res, 'great');
    assert.deepEqual(page.errors, []);
});
