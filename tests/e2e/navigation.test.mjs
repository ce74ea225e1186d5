// Moving between screens and pages with real clicks and keys, and the redirects the pages rely on.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { HUB, PACKS, screenshot, startHarness, state, visibleOverlays, waitForBoot } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const openHub = () => h.boot(`/app/${HUB}/`);

describe('redirects and page-relative paths', () => {
    test('a page path without the slash answers 301 to the slash form; / answers 302 to the hub', async () => {
        for (const id of [HUB, ...PACKS]) {
            const res = await h.get(`/app/${id}?x=1`);
            assert.equal(res.status(), 301, id);
            assert.equal(res.headers().location, `/app/${id}/`);
        }
        const root = await h.get('/');
        assert.equal(root.status(), 302);
        assert.equal(root.headers().location, `/app/${HUB}/`);
    });

    test('end/ music resolves inside every page folder', async () => {
        for (const id of [HUB, ...PACKS]) {
            for (const name of ['milthm', 'phigros', 'skeai']) {
                const res = await h.get(`/app/${id}/end/${name}.mp3`);
                assert.equal(res.status(), 200, `${id} ${name}`);
                assert.equal(res.headers()['content-type'], 'audio/mpeg');
            }
        }
    });

    test('the result music, named relative to a page reached through the redirect, loads from that page folder', async () => {
        const page = await h.open(`/app/${PACKS[2]}`);
        await waitForBoot(page);
        assert.equal(new URL(page.url()).pathname, `/app/${PACKS[2]}/`);
        const status = await page.evaluate(async () => (await fetch('end/skeai.mp3')).status);
        assert.equal(status, 200);
        assert.equal(
            await page.evaluate(() => new URL('end/skeai.mp3', location.href).pathname),
            `/app/${PACKS[2]}/end/skeai.mp3`,
        );
    });
});

describe('hub select', () => {
    test('"开始游戏" shows the three chapter cards and no song list; Esc returns home', async () => {
        const page = await openHub();
        await page.click('#btnStart');
        assert.equal(await state(page, 'mode'), 'select');
        assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
        for (const [id, label] of [
            ['#btnCh14', 'Frost & Ember'],
            ['#btnCh59', 'Clockwork Tides'],
            ['#btnAdofai', 'Amber Orbit'],
        ]) {
            assert.ok(await page.isVisible(id), id);
            assert.equal(await page.textContent(`${id} b`), label);
            assert.match(await page.textContent(id), /进入 →$/);
        }
        for (const id of ['#selList', '#sortBar', '#selInfo']) assert.equal(await page.isVisible(id), false, id);
        assert.match(await page.textContent('.sel-h'), /^选择章节点击章节进入对应曲包$/);
        await screenshot(page, 'hub-select');

        await page.keyboard.press('Escape');
        assert.equal(await state(page, 'mode'), 'home');
        assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    });

    test('"返回" on the hub select returns home', async () => {
        const page = await openHub();
        await page.click('#btnStart');
        await page.click('#selBack');
        assert.equal(await state(page, 'mode'), 'home');
        assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    });

    for (const [card, id] of [
        ['#btnCh14', PACKS[0]],
        ['#btnCh59', PACKS[1]],
        ['#btnAdofai', PACKS[2]],
    ]) {
        test(`${card} loads ${id} through the 301`, async () => {
            const page = await openHub();
            const statuses = [];
            page.on('response', (r) => statuses.push([new URL(r.url()).pathname, r.status()]));
            await page.click('#btnStart');
            await Promise.all([page.waitForURL(`**/app/${id}/`), page.click(card)]);
            await waitForBoot(page);
            // Only the page's own addresses: fonts the hub lays out ahead may arrive meanwhile.
            const own = statuses.filter(([path]) => path.startsWith(`/app/${id}`));
            assert.deepEqual(own.slice(0, 2), [
                [`/app/${id}`, 301],
                [`/app/${id}/`, 200],
            ]);
            assert.equal(await state(page, 'mode'), 'select');
            assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
        });
    }
});

describe('pack select', () => {
    test('shows its own head and sort bar, and "返回" loads the hub at its home screen', async () => {
        const page = await h.open(`/app/${PACKS[0]}/`);
        await waitForBoot(page);
        assert.match(await page.textContent('.sel-h'), /^选择曲目点击左侧歌名选中，再选难度开打$/);
        for (const id of ['#selList', '#sortBar', '#selInfo']) assert.ok(await page.isVisible(id), id);
        assert.equal(await page.$('#btnCh14'), null);
        await screenshot(page, 'pack-select');

        await Promise.all([page.waitForURL(`**/app/${HUB}/`), page.click('#selBack')]);
        await waitForBoot(page);
        assert.equal(await state(page, 'mode'), 'home');
        assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
        assert.deepEqual(page.errors, []);
    });

    test('Esc on the song list loads the hub as well', async () => {
        const page = await h.open(`/app/${PACKS[2]}/`);
        await waitForBoot(page);
        assert.equal(await state(page, 'mode'), 'select');
        await Promise.all([page.waitForURL(`**/app/${HUB}/`), page.keyboard.press('Escape')]);
        await waitForBoot(page);
        assert.equal(await state(page, 'mode'), 'home');
        assert.deepEqual(page.errors, []);
    });
});
