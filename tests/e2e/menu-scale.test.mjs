// Menus that grow with the window: one factor from the viewport above 1280 × 720, nothing
// changed at 1280 × 720, every card still inside the window when scaled.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, screenshot } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Runs in the page: the rectangle of every element of the shown screen.
function screenRects() {
    const screen = document.querySelector('.overlay:not(.hidden)');
    return [...screen.querySelectorAll('*')].map((el) => {
        const r = el.getBoundingClientRect();
        return [el.className, r.left, r.top, r.width, r.height].join(' ');
    });
}

const cardRect = (page, selector) =>
    page.$eval(selector, (el) => {
        const { left, top, width, height, bottom } = el.getBoundingClientRect();
        return { left, top, width, height, bottom };
    });

const UNSCALED = `.card { zoom: 1 !important; }
    .set-card { max-height: min(97vh, calc(100vh - 44px)) !important; }
    .sel-list { max-height: min(64vh, 520px) !important; }`;

// Each menu: where it is opened, and its card.
const MENUS = [
    ['home', `/app/${HUB}/`, null, '.home-card'],
    ['settings', `/app/${HUB}/`, '#btnSettings', '.set-card'],
    ['select', `/app/${PACKS[1]}/`, null, '.select-card'],
    ['guide', `/app/${HUB}/`, '#btnTutorial', '.guide-card'],
];

async function openMenu(path, button, size) {
    const page = await h.boot(path, size);
    if (button) await page.click(button);
    await page.waitForFunction(() => document.querySelector('.overlay:not(.hidden) .card'));
    await page.evaluate(() => document.fonts.ready);
    if (path.includes(PACKS[1])) await page.waitForSelector('#selInfo .dbtn');
    return page;
}

test('at 1280 × 720 every menu lays out exactly as with no scaling at all', async () => {
    for (const [name, path, button] of MENUS) {
        const page = await openMenu(path, button, { width: 1280, height: 720 });
        assert.equal(
            await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--menu-scale')),
            '1',
        );
        const scaled = await page.evaluate(screenRects);
        // The sheet's rules as they stood before the menus scaled.
        await page.addStyleTag({ content: UNSCALED });
        assert.deepEqual(await page.evaluate(screenRects), scaled, name);
        await page.context().close();
    }
});

test('at 2560 × 1440 and 1920 × 1080 the menus grow by the viewport factor and stay in the window', async () => {
    const base = {};
    for (const [name, path, button, card] of MENUS) {
        const page = await openMenu(path, button, { width: 1280, height: 720 });
        base[name] = await cardRect(page, card);
        await page.context().close();
    }
    for (const [width, height, factor] of [
        [2560, 1440, 2],
        [1920, 1080, 1.5],
    ]) {
        for (const [name, path, button, card] of MENUS) {
            const page = await openMenu(path, button, { width, height });
            await screenshot(page, `menu-scale-${name}-${width}`);
            const r = await cardRect(page, card);
            assert.ok(Math.abs(r.width - base[name].width * factor) < 1, `${name} at ${width}: ${r.width}`);
            assert.ok(Math.abs(r.left + r.width / 2 - width / 2) < 1, `${name} centred`);
            assert.ok(r.top >= 0 && r.bottom <= height, `${name} at ${width}: ${r.top}..${r.bottom}`);
            await page.context().close();
        }
    }
});

test("the guide's picture keeps its shape and gets the zoom's pixels", async () => {
    const shapes = [];
    for (const [width, height] of [
        [1280, 720],
        [2560, 1440],
    ]) {
        const page = await openMenu(`/app/${HUB}/`, '#btnTutorial', { width, height });
        // The picture is drawn a moment after the screen shows.
        await page.waitForFunction(() => document.getElementById('guideCanvas').width > 0);
        await page.waitForFunction((w) => {
            const cv = document.getElementById('guideCanvas');
            return Math.abs(cv.width - cv.getBoundingClientRect().width) < 2 && w > 0;
        }, width);
        shapes.push(
            await page.$eval('#guideCanvas', (cv) => {
                const r = cv.getBoundingClientRect();
                return { aspect: r.height / r.width, pixels: cv.width / r.width };
            }),
        );
        await page.context().close();
    }
    assert.ok(Math.abs(shapes[1].aspect - shapes[0].aspect) < 0.01, JSON.stringify(shapes));
    assert.ok(Math.abs(shapes[1].pixels - 1) < 0.01, 'one canvas pixel per window pixel');
});

test('the factor follows the window as it is resized', async () => {
    const page = await openMenu(`/app/${HUB}/`, null, { width: 1280, height: 720 });
    const width = () => cardRect(page, '.home-card').then((r) => r.width);
    const small = await width();
    await page.setViewportSize({ width: 2560, height: 1080 });
    await page.waitForFunction(
        () => getComputedStyle(document.documentElement).getPropertyValue('--menu-scale') === '1.5',
    );
    assert.ok(Math.abs((await width()) - small * 1.5) < 1);
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.waitForFunction(
        () => getComputedStyle(document.documentElement).getPropertyValue('--menu-scale') === '1',
    );
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
