// What a run looks like: screenshots of the game canvas at fixed song times, probed at the
// places where the playfield, key caps, progress bar, pop texts and countdown must show.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startHarness, PACKS, pngPixels, waitForBoot, state, screenshot } from './harness.mjs';
import { installClock } from './clock-harness.mjs';

// Layout of each viewport as the layout rules give it.
const VIEWS = [
    { name: 'landscape', width: 1280, height: 720, laneW: 126, fieldX: 388, judgeY: 590.4, noteH: 21.42 },
    { name: 'portrait', width: 390, height: 844, laneW: 72.15, fieldX: 50.7, judgeY: 717.4, noteH: 12.27 },
];
const PACK = PACKS[2];

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Starts a run of the song selected when the pack page opens, through its play button and
// loading screen as a player would. With `frames`, animation frames can be held and run by the
// test (the clock harness).
async function startRun(view, { frames = false } = {}) {
    const page = await h.newPage(view);
    if (frames) await installClock(page);
    await page.goto(h.base + `/app/${PACK}/`);
    await waitForBoot(page);
    await page.click('#playBtn');
    await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 15000 });
    return page;
}

// A screenshot of the window (the canvas fills it), saved for looking at and decoded in the
// page so its pixels can be read.
async function canvasShot(page, name) {
    const png = readFileSync(await screenshot(page, name));
    return async (points) => (await pngPixels(page, png, points)).map((box) => box[0]);
}

const laneX = (v, lane) => v.fieldX + lane * v.laneW + v.laneW / 2;
const bright = ([r, g, b]) => Math.max(r, g, b);

// Pauses at song time 10 with a fixed set of notes in place of the chart's, and hides the pause
// card so the frozen canvas shows.
async function frozenField(page) {
    await page.evaluate(() => window.VELOXAT.skip(10));
    await page.waitForFunction(() => window.VELOXA.songTime >= 10);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.VELOXA.mode === 'paused');
    await page.evaluate(() => {
        const S = window.VELOXA;
        const note = (t, lane, end) => ({
            t,
            lane,
            isHold: end !== undefined,
            end,
            judged: false,
            holding: false,
            res: null,
            chord: 0,
        });
        // Lane 1 due now, on the line; lane 3 a hold 0.3 s ahead lasting 0.7 s.
        S.notes = [note(S.songTime, 1), note(S.songTime + 0.3, 3, S.songTime + 1.0)];
        document.getElementById('pauseScreen').style.visibility = 'hidden';
    });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return page.evaluate(() => ({ st: window.VELOXA.songTime, runLen: window.VELOXA.runLen }));
}

for (const v of VIEWS) {
    test(`${v.name}: a note on the line at its time, a hold body, key caps and progress`, async () => {
        const page = await startRun(v);
        const { st, runLen } = await frozenField(page);
        const probe = await canvasShot(page, `draw-${v.name}-field`);
        const pxPerSec = (v.judgeY + 90) / 1.55;
        const holdBodyY = v.judgeY - 0.65 * pxPerSec;
        const [head, aboveHead, body, besideBody, cap0, belowCap0, barStart, barEnd] = await probe([
            [laneX(v, 1), v.judgeY - v.noteH * 0.3],
            [laneX(v, 1), v.judgeY - v.noteH * 2.5],
            [laneX(v, 3), holdBodyY],
            [laneX(v, 3) - v.laneW * 0.4, holdBodyY],
            [v.fieldX + 12, v.judgeY + 38],
            [v.fieldX + 12, v.judgeY + 60],
            [1, 1],
            [v.width - 2, 1],
        ]);

        // The violet head sits on the line: blue strongest, red above green; nothing just above it.
        assert.ok(head[2] > 200 && head[2] > head[1] + 30 && head[0] > head[1], `head ${head}`);
        assert.ok(bright(aboveHead) < 90, `above the head ${aboveHead}`);
        // The amber hold body between its head and tail, and only in the middle half of the lane.
        assert.ok(body[0] > body[2] + 25 && body[0] > 60, `hold body ${body}`);
        assert.ok(bright(besideBody) < 70, `beside the body ${besideBody}`);
        // Lane 0's key cap is tinted cyan against the field below it.
        assert.ok(cap0[1] - belowCap0[1] >= 8 && cap0[2] - belowCap0[2] >= 8, `cap ${cap0} vs ${belowCap0}`);
        // The progress bar is lit at its start and still a dark track at the far end.
        assert.ok(st / runLen < 0.9);
        assert.ok(barStart[1] > 150 && barStart[2] > 150, `bar start ${barStart}`);
        assert.ok(bright(barEnd) < 60, `bar end ${barEnd}`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
}

test('at the top speed 4.0x a note due 0.2 s ahead stands where the speed-4 mapping puts it', async () => {
    const v = VIEWS[0];
    const page = await h.newPage(v);
    await page.addInitScript(() => localStorage.setItem('veloxa.settings.v1', '{"speed":4}'));
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await page.click('#playBtn');
    await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 15000 });
    await frozenField(page);
    // Move lane 1's note 0.2 s ahead and draw the frozen field again.
    await page.evaluate(() => {
        const S = window.VELOXA;
        S.notes = [{ t: S.songTime + 0.2, lane: 1, isHold: false, judged: false, holding: false, res: null, chord: 0 }];
    });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const probe = await canvasShot(page, 'draw-landscape-speed4');
    const y = v.judgeY - 0.2 * ((v.judgeY + 90) / (1.55 / 4));
    const [head, onLine, atSpeed2] = await probe([
        [laneX(v, 1), y - v.noteH * 0.3],
        [laneX(v, 1), v.judgeY - v.noteH * 0.3],
        [laneX(v, 1), v.judgeY - 0.2 * ((v.judgeY + 90) / (1.55 / 2)) - v.noteH * 0.3],
    ]);
    assert.ok(head[2] > 200 && head[2] > head[1] + 30, `head at y ${y.toFixed(0)}: ${head}`);
    assert.ok(bright(atSpeed2) < 90, `nothing where 2.0x would draw it: ${atSpeed2}`);
    assert.ok(!(onLine[2] > 200 && onLine[2] > onLine[1] + 30), `no head on the line: ${onLine}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('a real key press on a due note shows its pop text, and the held key lights its cap and lane', async () => {
    const v = VIEWS[0];
    const page = await startRun(v, { frames: true });
    await page.evaluate(() => window.VELOXAT.skip(6));
    await page.waitForFunction(() => window.VELOXA.songTime >= 6);
    await page.evaluate(() => {
        const S = window.VELOXA;
        S.notes = [
            { t: S.songTime + 0.05, lane: 1, isHold: false, judged: false, holding: false, res: null, chord: 0 },
        ];
    });
    // From here the canvas changes only on frames the test runs, so the shot shows the pop at a
    // known age whatever the machine's speed: past its fade-in (0.07 of its life), and at most one
    // frame's ageing (50 ms) more, far from its fade-out.
    await page.evaluate(() => window.__clock.hold());
    await page.keyboard.down('KeyF');
    await page.evaluate(async () => {
        // The press's pop is the newest; the notes skipped over left MISS pops before it.
        const age = () => {
            const pop = window.VELOXA.pops.at(-1);
            return pop && pop.text !== 'MISS' ? 1 - pop.life : -1;
        };
        for (let i = 0; i < 60 && age() < 0.07; i++) await window.__clock.frame();
    });
    const probe = await canvasShot(page, 'draw-landscape-pop');
    await page.keyboard.up('KeyF');
    // The grade the press earned names the pop's text.
    const counts = await state(page, 'counts');
    const text = ['perfect', 'great', 'good'].find((g) => counts[g] === 1).toUpperCase();
    const popY = v.judgeY - Math.max(104, v.laneW * 0.9);
    const band = [];
    for (let x = 560; x <= 720; x += 2) for (let dy = -8; dy <= 8; dy += 2) band.push([x, popY + dy]);
    const px = await probe(band);
    const colours = { PERFECT: [0x8e, 0xf0, 0xff], GREAT: [0xb6, 0xa6, 0xff], GOOD: [0xff, 0xd3, 0x6e] };
    const want = colours[text];
    const matches = px.filter((p) => p.every((c, i) => Math.abs(c - want[i]) < 40)).length;
    assert.ok(matches >= 6, `${matches} pixels of the ${text} pop near y ${popY}`);

    // Lane 1's cap is filled violet while its key is down; lane 0's stays a faint tint. The lane
    // above the held cap glows brighter than its neighbour.
    const [held, idle, glow, dark] = await probe([
        [v.fieldX + v.laneW + 14, v.judgeY + 34],
        [v.fieldX + 14, v.judgeY + 34],
        [v.fieldX + v.laneW + 5, v.judgeY - 60],
        [v.fieldX + 5, v.judgeY - 60],
    ]);
    assert.ok(held[2] > 180 && held[0] > 110 && bright(idle) < 90, `held cap ${held}, idle cap ${idle}`);
    assert.ok(glow[2] > dark[2] + 8, `lane glow ${glow} vs ${dark}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('resume counts down over a dark veil with the field frozen beneath', async () => {
    const v = VIEWS[0];
    const page = await startRun(v);
    const { st } = await frozenField(page);
    await page.evaluate(() => (document.getElementById('pauseScreen').style.visibility = ''));
    await page.click('#resumeBtn');
    await page.waitForFunction(() => window.VELOXA.resumeCd > 1.2 && window.VELOXA.resumeCd < 2.6);
    const probe = await canvasShot(page, 'draw-landscape-resume');
    const column = [];
    for (let y = 720 * 0.44 - 40; y <= 720 * 0.44 + 40; y += 2)
        for (let dx = -30; dx <= 30; dx += 3) column.push([640 + dx, y]);
    const px = await probe([...column, [laneX(v, 1), v.judgeY - v.noteH * 0.3]]);
    const head = px.pop();
    assert.ok(px.filter((p) => p.every((c) => c > 235)).length >= 10, 'white digit at the centre');
    // The veil dims the violet head but it stays where it was: song time has not moved.
    assert.ok(head[2] > head[1] + 15 && head[2] < 200, `veiled head ${head}`);
    assert.equal(await state(page, 'songTime'), st);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
