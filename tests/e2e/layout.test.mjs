// Layouts that hold at the game's own window and at the narrow widths around the breakpoints:
// nothing pushed past the window's edge, no label broken over two lines, the settings card
// scrolling alone, titles lined up, the guide in one window, gradients across the glyphs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { HUB, PACKS, pngPixels, screenshot, startHarness } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Runs in the page: elements under root drawn past the viewport's left or right edge. The song
// list scrolls its rows sideways below 680 px by design, so only the list itself is measured.
function overflowing(root) {
    const vw = document.documentElement.clientWidth;
    const out = [];
    const visit = (el) => {
        const r = el.getBoundingClientRect();
        if (r.width && (r.left < -0.5 || r.right > vw + 0.5))
            out.push(`${el.id || el.className} ${r.left}..${r.right}`);
        if (el.id !== 'selList') for (const child of el.children) visit(child);
    };
    visit(document.querySelector(root));
    return out;
}

// Runs in the page: for each shown text directly inside the elements, the line boxes it takes.
function lineCounts(selector) {
    const texts = [...document.querySelectorAll(selector)].flatMap((el) =>
        [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE && n.data.trim() && el.offsetParent),
    );
    return texts.map((node) => {
        const range = document.createRange();
        range.selectNodeContents(node);
        const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        return [node.data, tops.size];
    });
}

const oneLine = (counts, what) => {
    assert.ok(counts.length > 0, `no ${what} text found`);
    for (const [text, lines] of counts) assert.equal(lines, 1, `${what} "${text}" takes ${lines} lines`);
};

const rect = (page, selector) =>
    page.$eval(selector, (el) => {
        const { left, top, right, bottom, width, height } = el.getBoundingClientRect();
        return { left, top, right, bottom, width, height };
    });

const spread = (values) => Math.max(...values) - Math.min(...values);

test('settings in the native window (1278 × 695 client area): only the card scrolls, and to its end', async () => {
    const page = await h.boot(`/app/${HUB}/`, { width: 1278, height: 695 });
    await page.click('#btnSettings');
    await screenshot(page, 'layout-settings-1278x695');
    const seen = await page.evaluate(() => {
        const overlay = document.getElementById('settingsScreen');
        const card = overlay.querySelector('.set-card');
        const before = card.getBoundingClientRect();
        card.scrollTop = card.scrollHeight;
        const back = document.getElementById('setBack').getBoundingClientRect();
        const after = card.getBoundingClientRect();
        return {
            overlayScroll: overlay.scrollHeight - overlay.clientHeight,
            cardScrolls: card.scrollHeight > card.clientHeight,
            card: [before.top >= 0, before.bottom <= innerHeight],
            backInCard: back.bottom <= after.bottom && back.top >= after.top,
        };
    });
    assert.deepEqual(seen, { overlayScroll: 0, cardScrolls: true, card: [true, true], backInCard: true });
    assert.deepEqual(await page.evaluate(overflowing, '#settingsScreen'), []);
});

test('no screen reaches past the window edge at the named widths', async () => {
    // Each overlay shown alone: the hub has the chapter cards, a pack page its song list.
    for (const [id, fill] of [
        [HUB, '.chap-card'],
        [PACKS[1], '#selList .song-item'],
    ]) {
        for (const width of [390, 419, 421, 679, 681, 759, 761, 1280]) {
            const page = await h.boot(`/app/${id}/`, { width, height: 720 });
            await page.waitForSelector(fill, { state: 'attached' });
            const screens = await page.$$eval('.overlay', (els) => els.map((e) => e.id));
            for (const screen of screens) {
                await page.evaluate((shown) => {
                    for (const o of document.querySelectorAll('.overlay')) o.classList.toggle('hidden', o.id !== shown);
                }, screen);
                const out = await page.evaluate(overflowing, `#${screen}`);
                assert.deepEqual(out, [], `${screen} at ${width} px on ${id}`);
                assert.ok(
                    (await page.evaluate(() => document.documentElement.scrollWidth)) <= width,
                    `${screen} at ${width} px`,
                );
            }
            await page.context().close();
        }
    }
});

describe('settings pickers at phone widths', () => {
    for (const width of [390, 419]) {
        test(`${width} px: every sound name on one line, pickers of a row equally wide`, async () => {
            const page = await h.boot(`/app/${HUB}/`, { width, height: 844 });
            await page.click('#btnSettings');
            await screenshot(page, `layout-settings-${width}`);
            oneLine(await page.evaluate(lineCounts, '.hpick'), 'picker');
            for (const group of ['.hpick[data-h]', '.hpick[data-e]']) {
                const widths = await page.$$eval(group, (els) => els.map((e) => e.getBoundingClientRect().width));
                assert.ok(spread(widths) <= 0.5, `${group} widths ${widths}`);
            }
            assert.deepEqual(await page.evaluate(overflowing, '#settingsScreen'), []);
        });
    }
});

describe('song select', () => {
    // The 37-song pack: numbers up to 37 and a first song with four difficulties.
    for (const width of [390, 419, 421, 679, 681, 760, 761, 1280]) {
        test(`${width} px: header rows, unbroken tab labels, aligned titles, nothing past the edge`, async () => {
            const page = await h.boot(`/app/${PACKS[1]}/`, { width, height: width < 420 ? 844 : 720 });
            await page.waitForSelector('#selInfo .dbtn');
            await page.evaluate(() => document.fonts.ready);
            await screenshot(page, `layout-select-${width}`);
            assert.deepEqual(await page.evaluate(overflowing, '#selectScreen'), []);

            oneLine(
                await page.evaluate(lineCounts, '.sel-top .badge, #selBack, .sbtn, .sel-h, .sel-h small'),
                'header',
            );
            const [badge, back, sort] = await Promise.all(
                ['.sel-top .badge', '#selBack', '#sortBar'].map((s) => rect(page, s)),
            );
            const middle = (r) => r.top + r.height / 2;
            assert.ok(Math.abs(middle(back) - middle(badge)) < 4, 'the back button shares the badge row');
            if (width > 680) assert.ok(Math.abs(middle(sort) - middle(badge)) < 4, 'one header row');
            else assert.ok(sort.top >= badge.bottom && sort.top >= back.bottom, 'the sort bar on a row of its own');

            const tabs = await page.$$eval('#selInfo .dbtn', (els) =>
                els.map((b) => {
                    const { width, height } = b.getBoundingClientRect();
                    const small = b.querySelector('small');
                    return { width, height, cut: small.scrollWidth > small.clientWidth };
                }),
            );
            assert.equal(tabs.length, 4);
            oneLine(await page.evaluate(lineCounts, '#selInfo .dbtn small'), 'tab line');
            assert.deepEqual(
                tabs.map((t) => t.cut),
                [false, false, false, false],
                'tab lines shown whole',
            );
            assert.ok(
                spread(tabs.map((t) => t.width)) <= 0.5 && spread(tabs.map((t) => t.height)) <= 0.5,
                'equal tabs',
            );

            const starts = await page.$$eval('#selList .song-item', (rows) =>
                rows.map(
                    (r) => r.querySelector('.sname').getBoundingClientRect().left - r.getBoundingClientRect().left,
                ),
            );
            assert.ok(
                starts.length >= 30 && spread(starts) <= 0.5,
                `title starts ${Math.min(...starts)}..${Math.max(...starts)}`,
            );
        });
    }
});

describe('guide in a 720 px high window', () => {
    for (const width of [1280, 761, 759, 681]) {
        test(`${width} px: card, picture, legend and "下一步" all in view`, async () => {
            const page = await h.boot(`/app/${HUB}/`, { width, height: 720 });
            await page.click('#btnTutorial');
            await page.evaluate(() => document.fonts.ready);
            await screenshot(page, `layout-guide-${width}`);
            const [card, canvas, legend, next] = await Promise.all(
                ['.guide-card', '#guideCanvas', '.guide-legend', '#guideNext'].map((s) => rect(page, s)),
            );
            assert.ok(card.top >= 0 && card.bottom <= 720, `card ${card.top}..${card.bottom}`);
            assert.ok(next.bottom <= card.bottom, '"下一步" inside the card');
            assert.ok(canvas.width <= 430 && canvas.height <= 400, `picture ${canvas.width} × ${canvas.height}`);
            assert.ok(legend.width >= 320, `legend ${legend.width} px wide`);
            assert.equal(await page.$eval('#guideScreen', (o) => o.scrollHeight - o.clientHeight), 0);
            assert.deepEqual(await page.evaluate(overflowing, '#guideScreen'), []);
        });
    }
});

describe('gradient titles are as wide as their text', () => {
    // Runs in the page: [box width, text width] of an element.
    const widths = (el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return [el.getBoundingClientRect().width, range.getBoundingClientRect().width];
    };
    const assertHugs = ([box, text], what) =>
        assert.ok(text > 0 && Math.abs(box - text) <= 1, `${what}: box ${box}, text ${text}`);

    test("the logo, with the gradient's white start and pink end on its first and last glyphs", async () => {
        const page = await h.boot(`/app/${HUB}/`);
        await page.evaluate(() => document.fonts.ready);
        assertHugs(await page.$eval('.home-card .logo', widths), 'logo');
        const logo = await rect(page, '.home-card .logo');
        const png = await page.screenshot();
        const y = Math.round(logo.top + logo.height / 2);
        const [row] = await pngPixels(page, png, [[logo.left, y, Math.round(logo.width), 1]]);
        // The brightest pixels of the first and last few glyph columns.
        const lit = row.map((p, x) => ({ p, x })).filter(({ p }) => Math.max(...p) > 150);
        const first = lit.slice(0, 6).map(({ p }) => p);
        const last = lit.slice(-6).map(({ p }) => p);
        const whitest = Math.max(...first.map(([r, g, b]) => Math.min(r, g, b)));
        const pinkest = Math.max(...last.map(([r, g]) => r - g));
        assert.ok(whitest > 215, `first glyph column ${JSON.stringify(first)}`);
        assert.ok(pinkest > 70, `last glyph column ${JSON.stringify(last)}`);
    });

    test('the pause title and the loading screen title', async () => {
        const page = await h.boot(`/app/${PACKS[2]}/`);
        await page.waitForFunction(() => !document.getElementById('playBtn')?.disabled);
        await page.click('#playBtn');
        await page.waitForSelector('#transScreen:not(.hidden)');
        await page.evaluate(() => document.fonts.ready);
        assertHugs(await page.$eval('#transTitle', widths), 'loading title');
        // Only the pause card's box is measured, so it is shown without a run.
        await page.$eval('#pauseScreen', (s) => s.classList.remove('hidden'));
        assertHugs(await page.$eval('.pause-title', widths), 'pause title');
    });
});
