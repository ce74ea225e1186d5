// Page boot: what each page shows when it loads, what its document holds, and its fonts.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { HUB, PACKS, screenshot, startHarness, state, visibleOverlays, waitForBoot } from './harness.mjs';

const OVERLAYS = [
    'homeScreen',
    'selectScreen',
    'transScreen',
    'guideScreen',
    'pauseScreen',
    'resultScreen',
    'settingsScreen',
    'calibScreen',
    'aboutScreen',
    'wsScreen',
];

// Body children by id, scripts by their type.
function bodyOrder(page) {
    return page.evaluate(() =>
        [...document.body.children].map((el) => (el.tagName === 'SCRIPT' ? `script:${el.type}` : el.id)),
    );
}

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

describe('hub page', () => {
    test('opens on the home screen alone, in mode home', async () => {
        const page = await h.open(`/app/${HUB}/`);
        await waitForBoot(page);
        assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
        assert.equal(await state(page, 'mode'), 'home');
        assert.equal(await page.isVisible('#pauseBtn'), false);
        assert.deepEqual(page.errors, []);
        await screenshot(page, 'hub-home');
    });

    test('body holds the scene layer and the canvas, the ten overlays in order, pause button, toast, then one script', async () => {
        const page = await h.open(`/app/${HUB}/`);
        assert.deepEqual(await bodyOrder(page), ['scene', 'game', ...OVERLAYS, 'pauseBtn', 'toast', 'script:']);
    });

    test('leaves nothing global but the three debug handles', async () => {
        const page = await h.open(`/app/${HUB}/`);
        await waitForBoot(page);
        const added = await page.evaluate(() => {
            const blank = document.createElement('iframe');
            document.body.append(blank);
            const own = new Set(Object.getOwnPropertyNames(blank.contentWindow));
            // "0" is the probe frame itself.
            return Object.getOwnPropertyNames(window).filter((k) => !own.has(k) && k !== '0');
        });
        assert.deepEqual(added.sort(), ['VELOXA', 'VELOXAT', 'VELOXAW']);
    });
});

describe('pack pages', () => {
    for (const id of PACKS) {
        test(`${id} opens at its song list and loads the first song's music from its own folder`, async () => {
            const page = await h.newPage();
            const audio = page.waitForRequest((r) => r.url().includes('/audio/'));
            audio.catch(() => {}); // awaited below, unless an earlier assertion fails
            await page.goto(`${h.base}/app/${id}/`);
            await waitForBoot(page);
            assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
            assert.equal(await state(page, 'mode'), 'select');
            const [rows, songs, first] = await page.evaluate(() => [
                document.querySelectorAll('#selList .song-item').length,
                window.VELOXAT.songs.length,
                window.VELOXAT.songs[window.VELOXAT.sel.idx]?.id,
            ]);
            assert.ok(songs > 0, 'the catalogue is empty');
            assert.equal(rows, songs);
            assert.equal(await page.isVisible('#btnCh14'), false);
            assert.equal(new URL((await audio).url()).pathname, `/app/${id}/audio/${first}.mp3`);
            assert.deepEqual(page.errors, []);
            await page.context().close();
        });
    }

    test('the chart blocks, one per song, stand between the toast and the page script', async () => {
        const page = await h.open(`/app/${PACKS[1]}/`);
        await waitForBoot(page);
        const songs = await page.evaluate(() => window.VELOXAT.songs.length);
        const blocks = Array(songs).fill('script:text/plain');
        assert.deepEqual(await bodyOrder(page), [
            'scene',
            'game',
            ...OVERLAYS,
            'pauseBtn',
            'toast',
            ...blocks,
            'script:',
        ]);
    });

    test('every chart block parses and matches a catalogue entry', async () => {
        for (const id of PACKS) {
            const page = await h.open(`/app/${id}/`);
            await waitForBoot(page);
            const blocks = await page.evaluate(() =>
                window.VELOXAT.songs.map((s) => ({ id: s.id, easy: Array.isArray(s.charts.easy) })),
            );
            assert.ok(blocks.length > 0);
            assert.deepEqual(
                blocks.filter((b) => !b.easy),
                [],
                `songs without a readable chart on ${id}`,
            );
            await page.context().close();
        }
    });
});

describe('document head', () => {
    for (const id of [HUB, PACKS[0]]) {
        test(`${id}: language, title, viewport, theme colour, icons as data, font sheet, inline style in order`, async () => {
            const html = await (await h.get(`/app/${id}/`)).text();
            const head = html.slice(0, html.indexOf('</head>'));
            assert.match(html, /<html lang="zh-CN">/);
            const order = [
                '<title>VELOXA · 维洛萨</title>',
                '<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">',
                '<meta name="theme-color" content="#05060f">',
                '<link rel="icon" type="image/png" sizes="128x128" href="data:image/png;base64,',
                '<link rel="apple-touch-icon" sizes="180x180" href="data:image/png;base64,',
                '<link rel="stylesheet" href="/app/_shared/fonts.css">',
                '<style>',
            ].map((part) => [part, head.indexOf(part)]);
            for (const [part, at] of order) assert.ok(at >= 0, `missing in head: ${part}`);
            const positions = order.map(([, at]) => at);
            assert.deepEqual(
                positions,
                [...positions].sort((a, b) => a - b),
                'head elements out of order',
            );
            assert.doesNotMatch(head, /<script/);
        });
    }

    test('the embedded icons are 128 and 180 pixel PNG images', async () => {
        const page = await h.open(`/app/${HUB}/`);
        const sizes = await page.evaluate(() =>
            Promise.all(
                ['link[rel="icon"]', 'link[rel="apple-touch-icon"]'].map(
                    (sel) =>
                        new Promise((done) => {
                            const img = new Image();
                            img.onload = () => done([img.naturalWidth, img.naturalHeight]);
                            img.onerror = () => done(null);
                            img.src = document.querySelector(sel).href;
                        }),
                ),
            ),
        );
        assert.deepEqual(sizes, [
            [128, 128],
            [180, 180],
        ]);
    });
});

describe('fonts', () => {
    test('Orbitron 500-900 and Rajdhani 500/600/700 load from the shared sheet', async () => {
        const page = await h.open(`/app/${HUB}/`);
        const loaded = await page.evaluate(async () => {
            const specs = [
                '500 20px Orbitron',
                '900 20px Orbitron',
                '500 20px Rajdhani',
                '600 20px Rajdhani',
                '700 20px Rajdhani',
            ];
            const faces = await Promise.all(specs.map((s) => document.fonts.load(s, 'VELOXA 123')));
            return faces.map((list) => list.length);
        });
        assert.deepEqual(loaded, [1, 1, 1, 1, 1]);
    });

    test('every file the sheet names is served as font/woff2', async () => {
        const css = await (await h.get('/app/_shared/fonts.css')).text();
        const files = [...css.matchAll(/url\(([^)]+)\)/g)].map((m) => m[1]);
        assert.equal(new Set(files).size, 11);
        for (const file of new Set(files)) {
            assert.match(file, /^fonts\/[0-9a-f]{12}\.woff2$/);
            const res = await h.get(`/app/_shared/${file}`);
            assert.equal(res.status(), 200, file);
            assert.equal(res.headers()['content-type'], 'font/woff2', file);
        }
    });
});
