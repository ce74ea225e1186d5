// A run played with real key presses: judged by their timing, holds kept and broken by releases.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS, state, waitForBoot } from './harness.mjs';
import { startFixtureRun, skipTo, notes } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const gradeFor = (d) => (d <= 0.1 + 1e-9 ? 'perfect' : d <= 0.15 + 1e-9 ? 'great' : d <= 0.2 + 1e-9 ? 'good' : null);

// Records the song time each key down is judged against: the value of the last frame.
async function recordPresses(page) {
    await page.evaluate(() => {
        window.__pressAt = [];
        window.addEventListener('keydown', (e) => window.__pressAt.push(window.VELOXA.songTime), true);
    });
}

test('key presses are graded by their distance to the note; early presses cost nothing', async () => {
    const page = await h.open(PACK);
    const chart = [
        [4, 0],
        [6, 1],
        [8, 2],
        [10, 3],
        [12, 0],
    ];
    await startFixtureRun(page, chart);
    await recordPresses(page);
    const plan = [
        ['KeyD', 0, 4.0],
        ['KeyF', 1, 6.13],
        ['KeyJ', 2, 7.5],
    ];
    for (const [key, i, at] of plan) {
        await skipTo(page, at);
        await page.keyboard.press(key);
    }
    const pressAt = await page.evaluate(() => window.__pressAt);
    let ns = await notes(page);
    plan.forEach(([key, i], k) => {
        const d = Math.abs(pressAt[k] - chart[i][0]);
        assert.equal(ns[i].res, gradeFor(d), `${key} at distance ${d.toFixed(3)}`);
    });
    assert.equal(ns[0].res, 'perfect');
    assert.equal(ns[2].res, null, 'half a second early is ignored');
    assert.equal(await state(page, 'combo'), 2);

    // Never pressed: missed once song time is past it by more than 0.20 s.
    await skipTo(page, 10.3);
    ns = await notes(page);
    assert.deepEqual([ns[2].res, ns[3].res, ns[4].res], ['miss', 'miss', null]);
    assert.equal(await state(page, 'combo'), 0);
    assert.equal(await state(page, 'maxCombo'), 2);
    assert.deepEqual(page.errors, []);
});

test('a hold kept to its tail completes; one let go early breaks', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [
        [4, 0, 1.0],
        [8, 1, 2.0],
    ]);
    await skipTo(page, 4);
    await page.keyboard.down('KeyD');
    assert.equal((await notes(page))[0].holding, true);
    assert.deepEqual(await state(page, 'press'), [true, false, false, false]);
    await skipTo(page, 4.95);
    await page.waitForFunction(() => window.VELOXA.notes[0].judged);
    await page.keyboard.up('KeyD');
    await skipTo(page, 8);
    await page.keyboard.down('KeyF');
    await skipTo(page, 8.5);
    await page.keyboard.up('KeyF');
    const ns = await notes(page);
    assert.deepEqual(
        ns.map((n) => n.res),
        ['perfect', 'miss'],
    );
    const counts = await state(page, 'counts');
    assert.equal(counts.miss, 1, 'the broken tail');
    assert.equal(counts.perfect + counts.great + counts.good, 3, 'two heads and one tail');
    assert.deepEqual(await state(page, 'press'), [false, false, false, false]);
    assert.deepEqual(page.errors, []);
});

test('autoplay plays every note perfect and ignores the keys', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [
        [3, 0],
        [3, 1],
        [5, 2, 0.5],
    ]);
    await page.evaluate(() => {
        window.VELOXA.auto = true;
    });
    await page.keyboard.down('KeyJ');
    await skipTo(page, 6);
    await page.keyboard.up('KeyJ');
    await page.waitForFunction(() => window.VELOXA.notes.every((n) => n.judged));
    assert.deepEqual(await state(page, 'counts'), { perfect: 4, great: 0, good: 0, miss: 0 });
    assert.equal(await state(page, 'score'), 1000000);
    const chords = (await notes(page)).map((n) => n.chord);
    assert.deepEqual(chords, [2, 2, 0]);
});

test('clicks and right clicks press the lane under the pointer; outside the field nothing', async () => {
    const page = await h.open(PACK);
    await startFixtureRun(page, [
        [4, 1],
        [6, 2],
    ]);
    // 1280 x 720: lanes 126 px wide from x = 388.
    const laneX = (lane) => 388 + lane * 126 + 63;
    await skipTo(page, 4);
    await page.mouse.click(380, 300);
    await page.mouse.click(388 + 4 * 126, 300);
    assert.deepEqual(
        (await notes(page)).map((n) => n.judged),
        [false, false],
    );
    await page.mouse.click(laneX(1), 100);
    await skipTo(page, 6);
    await page.mouse.click(laneX(2), 650, { button: 'right' });
    const ns = await notes(page);
    assert.ok(ns.every((n) => n.judged && n.res !== 'miss'), JSON.stringify(ns.map((n) => n.res)));
    assert.deepEqual(await state(page, 'press'), [false, false, false, false]);
    assert.deepEqual(page.errors, []);
});

test('a shipped chart: its run counts its units, and a note pressed on its lane key is judged', async () => {
    const page = await h.open(PACK);
    await waitForBoot(page);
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
    await recordPresses(page);
    await skipTo(page, t);
    await page.keyboard.press(['KeyD', 'KeyF', 'KeyJ', 'KeyK'][lane]);
    const at = (await page.evaluate(() => window.__pressAt))[0];
    const res = (await notes(page))[i].res;
    assert.equal(res, gradeFor(Math.abs(at - t)));
    assert.notEqual(res, null);
    assert.deepEqual(page.errors, []);
});
