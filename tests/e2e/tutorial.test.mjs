// The guide pages and the tutorial run, driven from the hub's home screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, waitForBoot, state, visibleOverlays } from './harness.mjs';
import { captureAudio, freezeAt } from './run-fixture.mjs';

const HOME = `/app/${HUB}/`;
const BEAT = 60 / 124;
// Bar 4, beat 0.
const FIRST_NOTE = 16 * BEAT;
// Twenty bars and 1.2 s of ring-out: 39.9097 s.
const TUT_END = 80 * BEAT + 1.2;

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const text = (page, id) => page.locator('#' + id).textContent();

// A hub page whose storage holds `settings` before it boots and whose audio clock the test can
// stop. The guide picture's texts are logged, each with whether its font had loaded when drawn.
async function openHome(settings, size) {
    const page = await h.newPage(size);
    await captureAudio(page);
    await page.addInitScript((rec) => {
        if (rec) localStorage.setItem('veloxa.settings.v1', JSON.stringify(rec));
        window.__drawn = [];
        window.__fontIn = [];
        const fillText = CanvasRenderingContext2D.prototype.fillText;
        CanvasRenderingContext2D.prototype.fillText = function (t, ...rest) {
            if (this.canvas.id === 'guideCanvas') {
                window.__drawn.push(String(t));
                window.__fontIn.push(document.fonts.check(this.font));
            }
            return fillText.call(this, t, ...rest);
        };
    }, settings || null);
    await page.goto(h.base + HOME);
    await waitForBoot(page);
    return page;
}

// Opens the guide from the home button and waits for the picture's delayed drawing.
async function openGuide(page) {
    await page.getByRole('button', { name: '新手教学' }).click();
    await page.waitForFunction(() => window.__drawn.includes('C O M B O'));
}

async function startTutorialRun(page) {
    await openGuide(page);
    await page.locator('#guideNext').click();
    await page.getByRole('button', { name: '开始练习' }).click();
    await page.waitForFunction(() => window.VELOXA.mode === 'playing' && window.VELOXA.songTime > -3.1);
}

// Stops the clock at song time st, lets two frames draw, and reads the game canvas at the given
// points, so what is read is drawn at exactly st however busy the machine is.
async function probe(page, st, points) {
    await freezeAt(page, st);
    return page.evaluate(async (points) => {
        const frame = () => new Promise((r) => requestAnimationFrame(r));
        await frame();
        await frame();
        const g = document.getElementById('game').getContext('2d');
        const dpr = document.getElementById('game').width / window.innerWidth;
        return points.map(([x, y, w = 1, hgt = 1]) => {
            const d = g.getImageData(
                Math.round(x * dpr),
                Math.round(y * dpr),
                Math.round(w * dpr),
                Math.round(hgt * dpr),
            ).data;
            const px = [];
            for (let i = 0; i < d.length; i += 4) px.push([d[i], d[i + 1], d[i + 2]]);
            return px;
        });
    }, points);
}

test('guide: both pages, the picture at its design width, Esc and the home button', async () => {
    const page = await openHome();
    await openGuide(page);
    assert.equal(await state(page, 'mode'), 'guide');
    assert.deepEqual(await visibleOverlays(page), ['guideScreen']);
    assert.equal(await text(page, 'tutKeys0'), 'D F J K');
    assert.equal(await page.locator('#guidePrev').isVisible(), false);
    assert.equal(await text(page, 'guideNext'), '下一步');
    const box = await page.locator('#guideCanvas').boundingBox();
    assert.deepEqual([box.width, box.height], [430, 378]);
    assert.deepEqual(
        await page.evaluate(() => {
            const cv = document.getElementById('guideCanvas');
            return [cv.width, cv.height];
        }),
        [430, 378],
    );

    // The picture ends up drawn in its own fonts, even if they were still loading at first.
    await page.waitForFunction(() => {
        const i = window.__drawn.lastIndexOf('128,260');
        return i >= 0 && window.__fontIn[i];
    });

    await page.locator('#guideNext').click();
    assert.equal(await page.locator('#guidePage0').isVisible(), false);
    assert.equal(await page.locator('#guidePage1').isVisible(), true);
    assert.equal(await page.locator('#guidePrev').isVisible(), true);
    assert.equal(await text(page, 'guideNext'), '开始练习');
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'mode'), 'home');
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);

    await openGuide(page);
    assert.equal(await page.locator('#guidePage0').isVisible(), true, 'always opens at page 0');
    await page.evaluate(() => window.VELOXAT.guidePage(1));
    assert.equal(await page.locator('#guidePage1').isVisible(), true, 'the test handle turns pages');
    assert.deepEqual(await page.evaluate(() => [window.VELOXAT.chart().length, window.VELOXAT.stages.length]), [36, 4]);
    await page.getByRole('button', { name: '返回主页' }).click();
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    assert.deepEqual(page.errors, []);
});

test('guide: the picture follows a resize, and a narrow one is taller than wide', async () => {
    const page = await openHome();
    await openGuide(page);
    await page.setViewportSize({ width: 360, height: 720 });
    await page.waitForFunction(() => {
        const c = document.getElementById('guideCanvas');
        return (
            Math.round(c.getBoundingClientRect().width) < 320 && c.width === Math.round(c.getBoundingClientRect().width)
        );
    });
    const { w, cssH } = await page.evaluate(() => {
        const r = document.getElementById('guideCanvas').getBoundingClientRect();
        return { w: Math.round(r.width), cssH: r.height };
    });
    assert.equal(cssH, Math.round(w * 1.05));
    assert.deepEqual(page.errors, []);
});

test('rebound keys A S K L show in the legend, the tips, the picture and play the lanes', async () => {
    const page = await openHome({ keys: ['KeyA', 'KeyS', 'KeyK', 'KeyL'] });
    await openGuide(page);
    assert.equal(await text(page, 'tutKeys0'), 'A S K L');
    assert.deepEqual(await page.locator('#tutKeys b').allTextContents(), ['A', 'S', 'K', 'L']);
    assert.equal(await text(page, 'tutKeys'), 'A S K L');
    // The key blocks' labels, from every drawing of the picture so far.
    const letters = (await page.evaluate(() => window.__drawn)).filter((t) => /^[A-Z]$/.test(t));
    assert.deepEqual(letters.slice(-4), ['A', 'S', 'K', 'L']);
    assert.ok(
        letters.every((t) => 'ASKL'.includes(t)),
        letters.join(),
    );

    // In the run, A plays lane 0 and D no longer does.
    await page.locator('#guideNext').click();
    await page.getByRole('button', { name: '开始练习' }).click();
    await page.waitForFunction(() => window.VELOXA.mode === 'playing');
    await freezeAt(page, FIRST_NOTE);
    await page.keyboard.press('KeyD');
    assert.equal((await page.evaluate(() => window.VELOXA.notes[0])).judged, false);
    await page.keyboard.press('KeyA');
    assert.equal((await page.evaluate(() => window.VELOXA.notes[0])).res, 'perfect');
    assert.deepEqual(page.errors, []);
});

// The guide's look on a wide window, under the 760, 680, 520 and 420 px rules and in a tall narrow window.
test('guide layout: picture beside the legend down to 681 px, then above it and capped; judgement tiles; narrow card', async () => {
    const cases = [
        // width, height, cap of the stacked picture (null: beside the legend), tiles per row,
        // card padding, title, body text, buttons
        [1280, 900, null, 4, '34px 32px 26px', '19px', '13px', null],
        [760, 900, null, 2, '34px 32px 26px', '19px', '13px', null],
        [680, 720, 180, 2, '24px 18px 20px', '19px', '13px', ['12px 18px', '12px 20px', '13px']],
        [500, 720, 180, 2, '24px 18px 20px', '19px', '12px', null],
        [420, 720, 160, 2, '26px 18px 20px', '17px', '12px', ['11px 13px', '11px 15px', '12px']],
        [420, 900, 260, 2, '26px 18px 20px', '17px', '12px', null],
    ];
    for (const [width, height, cap, perRow, padding, title, body, buttons] of cases) {
        const page = await openHome(null, { width, height });
        await openGuide(page);
        const p0 = await page.evaluate(() => {
            const box = (sel) => document.querySelector(sel).getBoundingClientRect().toJSON();
            const css = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
            return {
                canvas: box('#guideCanvas'),
                legend: box('.guide-legend'),
                row: box('.guide-row'),
                padding: css('.guide-card', 'padding'),
                title: css('#guidePage0 .guide-title', 'fontSize'),
                legendSize: css('.guide-legend', 'fontSize'),
            };
        });
        const at = `at ${width} × ${height}`;
        if (cap === null) {
            // The picture gives way before the legend drops under 330 px.
            assert.equal(p0.canvas.width, Math.min(430, p0.row.width - 352), at);
            assert.equal(p0.legend.left, p0.canvas.right + 22, at);
        } else {
            assert.equal(p0.canvas.width, Math.min(cap, p0.row.width), `capped ${at}`);
            assert.ok(
                Math.abs(p0.canvas.left + p0.canvas.width / 2 - (p0.row.left + p0.row.width / 2)) < 1,
                `centred ${at}`,
            );
            assert.ok(p0.legend.top >= p0.canvas.bottom, `legend below the picture ${at}`);
        }
        assert.deepEqual([p0.padding, p0.title, p0.legendSize], [padding, title, body], at);

        await page.locator('#guideNext').click();
        const p1 = await page.evaluate(() => {
            const css = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
            const tops = [...document.querySelectorAll('.gj')].map((e) => e.getBoundingClientRect().top);
            return {
                rows: new Set(tops).size,
                tips: css('.guide-tips', 'fontSize'),
                ghost: css('#guidePrev', 'padding'),
                start: css('#guideNext', 'padding'),
                sizes: [css('#guidePrev', 'fontSize'), css('#guideNext', 'fontSize')],
            };
        });
        assert.equal(p1.rows, 4 / perRow, `tile rows ${at}`);
        assert.equal(p1.tips, body, at);
        if (buttons) {
            assert.deepEqual([p1.ghost, p1.start, ...p1.sizes], [...buttons, buttons[2]], at);
        }
        assert.deepEqual(page.errors, []);
        await page.close();
    }
});

// Layout of a 1280×720 window: lanes 126 px wide from x 388, judgement line at 0.82 of the height.
const LANE_X = (lane) => 388 + lane * 126 + 63;
const JUDGE_Y = 0.82 * 720;

test('tutorial run: the beam, real presses on the first notes, and the step card', async () => {
    const page = await openHome();
    await startTutorialRun(page);
    assert.equal(await state(page, 'tut'), true);
    assert.deepEqual(await visibleOverlays(page), []);
    const end = await page.evaluate(() => window.VELOXAT.end);
    assert.ok(Math.abs(end - TUT_END) < 1e-9, `ends at ${end}`);

    // Just above the judgement line in lane 0 (the first note's) and lane 2: the beam tints
    // only lane 0, and only once the note is less than 1.9 s away.
    const spots = [LANE_X(0), LANE_X(2)].map((x) => [x, JUDGE_Y - 15]);
    // Both late in a beat, four beats apart, where the field's beat pulse has died down; the
    // later one 1.02 s before the note (beam at full strength, the note still near the top).
    const [[off0], [off2]] = await probe(page, FIRST_NOTE - 6.1 * BEAT, spots);
    const [[on0], [on2]] = await probe(page, FIRST_NOTE - 2.1 * BEAT, spots);
    const rise = (a, b) => [b[1] - a[1], b[2] - a[2]];
    const [g0, b0] = rise(off0, on0);
    const [g2, b2] = rise(off2, on2);
    const msg = `lane 0 ${off0} → ${on0}, lane 2 ${off2} → ${on2}`;
    assert.ok(g0 - g2 >= 20 && b0 - b2 >= 20, msg);
    assert.ok(Math.abs(on0[0] - off0[0] - (on2[0] - off2[0])) < 15, 'cyan adds little red: ' + msg);

    // Presses of D on the first two notes of lane 0, each sent with the clock stopped at the
    // note's time: a press is judged at exactly that time, however late it reaches the page.
    for (const t of [FIRST_NOTE, FIRST_NOTE + 2 * BEAT]) {
        await freezeAt(page, t);
        await page.keyboard.press('KeyD');
    }
    const judged = await page.evaluate(() => window.VELOXA.notes.slice(0, 2).map((n) => n.res));
    assert.deepEqual(judged, ['perfect', 'perfect']);
    assert.equal(await state(page, 'combo'), 2);

    // The card's title line: bright while step 1 shows, dark before it fades in.
    const titleRow = [[520, 205, 240, 24]];
    const bright = (px) => px.filter(([r, g, b]) => r + g + b > 600).length;
    const [before] = await probe(page, FIRST_NOTE - 0.9, titleRow);
    const [during] = await probe(page, FIRST_NOTE + 1.0, titleRow);
    assert.ok(bright(during) > 40, `card text pixels ${bright(during)}`);
    assert.ok(bright(before) < 5, `no card yet: ${bright(before)}`);

    // Restarting from the pause screen starts a new tutorial run.
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'mode'), 'paused');
    await page.getByRole('button', { name: '重新开始' }).click();
    assert.equal(await state(page, 'mode'), 'playing');
    assert.equal(await state(page, 'tut'), true);
    assert.equal(await state(page, 'combo'), 0);
    assert.ok((await state(page, 'songTime')) < 0, 'a new lead-in');
    assert.deepEqual(page.errors, []);
});

test('autoplay clears the tutorial; retry starts it again and home leaves it', async () => {
    // A result music is chosen, so "no result music" below is the tutorial's doing.
    const page = await openHome({ auto: true, endSet: 'skeai' });
    await startTutorialRun(page);
    await page.evaluate(() => window.VELOXAT.skip(39.5));
    await page.waitForFunction(() => window.VELOXA.mode === 'result', null, { timeout: 5000 });
    assert.ok((await state(page, 'songTime')) > TUT_END);
    assert.equal(await text(page, 'gradeLabel'), 'TUTORIAL CLEAR');
    assert.equal(await text(page, 'rDiff'), '教学');
    assert.equal(await text(page, 'rScore'), '1,000,000');
    assert.equal(await page.locator('#rSong').isVisible(), false);
    assert.equal(await page.locator('#pauseBtn').isVisible(), false);
    assert.equal(await page.evaluate(() => localStorage.getItem('veloxa.best.v1')), null);
    assert.equal(
        await page.evaluate(() => [...document.querySelectorAll('audio')].some((a) => !a.paused)),
        false,
        'no result music',
    );

    await page.getByRole('button', { name: '再练一次' }).click();
    assert.equal(await state(page, 'mode'), 'playing');
    assert.equal(await state(page, 'tut'), true);
    assert.ok((await state(page, 'songTime')) < 0, 'a new lead-in');
    assert.equal(await page.evaluate(() => window.VELOXA.notes.filter((n) => n.judged).length), 0);

    await page.evaluate(() => window.VELOXAT.skip(39.95));
    await page.waitForFunction(() => window.VELOXA.mode === 'result');
    await page.getByRole('button', { name: '返回主页' }).click();
    assert.equal(await state(page, 'mode'), 'home');
    assert.equal(await state(page, 'tut'), false);
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    assert.deepEqual(page.errors, []);
});
