import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, waitForBoot, state, visibleOverlays } from './harness.mjs';

const [PACK20, PACK37, PACK7] = PACKS;
let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

async function openPack(id, page) {
    if (page) await page.goto(`${h.base}/app/${id}/`);
    else page = await h.open(`/app/${id}/`);
    await waitForBoot(page);
    return page;
}

// Song ids of the list rows, top to bottom.
const rowIds = (page) =>
    page.evaluate(() => {
        const byTitle = new Map(window.VELOXAT.songs.map((s) => [s.title, s.id]));
        return [...document.querySelectorAll('#selList .song-item .stitle')].map((e) => byTitle.get(e.textContent));
    });

const rowLevels = (page, diff) =>
    page.$$eval(`#selList .slv [data-diff="${diff}"]`, (els) => els.map((e) => Number(e.textContent.split(' ')[1])));

const clickRow = (page, id) =>
    page
        .evaluate((id) => {
            const title = window.VELOXAT.songs.find((s) => s.id === id).title;
            const rows = [...document.querySelectorAll('#selList .song-item')];
            return rows.findIndex((r) => r.querySelector('.stitle').textContent === title);
        }, id)
        .then((i) => page.click(`#selList .song-item >> nth=${i}`));

const clickSort = (page, label) => page.click(`#sortBar .sbtn:text-is("${label}")`);
const clickTab = (page, diff) => page.click(`#selInfo .dbtn[data-diff="${diff}"]`);
const tabs = (page) =>
    page.$$eval('#selInfo .dbtn', (els) => els.map((e) => [e.dataset.diff, e.classList.contains('on')]));

async function waitReady(page) {
    await page.waitForFunction(() => {
        const b = document.getElementById('playBtn');
        return b && b.textContent === '开始游玩' && !b.disabled;
    });
}

const onRowId = (page) =>
    page.evaluate(() => {
        const t = document.querySelector('#selList .song-item.on .stitle').textContent;
        return window.VELOXAT.songs.find((s) => s.title === t).id;
    });

test('title orders and the hard level order of the shipped packs', async () => {
    const page = await openPack(PACK7);
    assert.deepEqual(await rowIds(page), ['adofai', 'loveletter', 'offbeats', 'pulse', 'thanks', 'midnight', 'windup']);
    await clickSort(page, '难度');
    await clickTab(page, 'hard');
    assert.deepEqual(await rowIds(page), ['loveletter', 'thanks', 'adofai', 'offbeats', 'midnight', 'pulse', 'windup']);
    assert.deepEqual(await rowLevels(page, 'hard'), [9, 9, 10, 10, 10, 11, 11]);

    await openPack(PACK20, page);
    await clickSort(page, '歌名');
    assert.deepEqual(await rowIds(page), [
        'bonustime',
        'cereris',
        'cipher',
        'classmem',
        'credits',
        'dlyrotz',
        'esm',
        'enginex',
        'erad',
        'fuli',
        'glaciaxion',
        'hikari',
        'human',
        'confusion',
        'nonmelodic',
        'pixel',
        'praw',
        'sultan',
        'surrealism',
        'wintercube',
    ]);
    const nums = await page.$$eval('#selList .snum', (els) => els.map((e) => e.textContent));
    assert.deepEqual([nums[0], nums[8], nums[9], nums[19]], ['01', '09', '10', '20']);

    await openPack(PACK37, page);
    const ids = await rowIds(page);
    assert.equal(ids.length, 37);
    assert.equal(ids[0], 'hate');
    assert.ok(ids.indexOf('hate') < ids.indexOf('atu'));
    assert.deepEqual(page.errors, []);
});

test('the expert view of the 37-song pack and reordering by difficulty keep the cursor', async () => {
    const page = await openPack(PACK37);
    assert.equal(await onRowId(page), 'hate');
    await clickTab(page, 'expert');
    assert.equal((await rowIds(page)).length, 37, 'title order does not refilter on a tab change');
    await clickSort(page, '难度');
    const levels = await rowLevels(page, 'expert');
    assert.equal(levels.length, 14);
    assert.deepEqual(
        levels,
        [...levels].sort((a, b) => a - b),
    );
    assert.equal(levels[0], 13);
    assert.equal(levels[13], 16);
    assert.equal((await rowIds(page)).length, 14);
    assert.equal(await onRowId(page), 'hate', 'the cursor stays on its song');
    await clickSort(page, '歌名');
    assert.equal((await rowIds(page)).length, 14, 'the expert filter holds in title order');
    assert.equal(await onRowId(page), 'hate');

    await clickSort(page, '难度');
    await clickTab(page, 'normal');
    assert.equal((await rowIds(page)).length, 37);
    const normal = await rowLevels(page, 'normal');
    assert.deepEqual(
        normal,
        [...normal].sort((a, b) => a - b),
    );
    assert.equal(await onRowId(page), 'hate');
    assert.deepEqual(page.errors, []);
});

test('choosing a row that is cut off by the list box scrolls it to 6 px below the top', async () => {
    const page = await openPack(PACK37);
    const { i, x, y } = await page.evaluate(() => {
        const list = document.getElementById('selList');
        const box = list.getBoundingClientRect();
        const i = [...list.children].findIndex((r) => r.getBoundingClientRect().bottom > box.bottom);
        const row = list.children[i].getBoundingClientRect();
        return { i, x: row.left + row.width / 2, y: Math.min(row.bottom, box.bottom) - 4 };
    });
    assert.ok(i > 0, 'the list is taller than its box');
    // A pointer click on its visible part: locator clicks would scroll the row into view first.
    await page.mouse.click(x, y);
    assert.equal(await page.evaluate(() => window.VELOXAT.sel.idx), i);
    const placed = await page.evaluate(() => {
        const list = document.getElementById('selList');
        const row = list.querySelector('.song-item.on');
        return { top: row.getBoundingClientRect().top - list.getBoundingClientRect().top, scroll: list.scrollTop };
    });
    assert.ok(placed.scroll > 0);
    assert.ok(Math.abs(placed.top - 6) <= 1, `row top ${placed.top}`);
    // A wholly visible row leaves the scroll where it is.
    const next = await page.$eval(`#selList .song-item:nth-child(${i + 2})`, (r) => {
        const b = r.getBoundingClientRect();
        return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    });
    await page.mouse.click(next.x, next.y);
    assert.equal(await page.evaluate(() => window.VELOXAT.sel.idx), i + 1);
    assert.equal(await page.$eval('#selList', (l) => l.scrollTop), placed.scroll);
});

test('the sort mode is stored and shared by the pack pages', async () => {
    const page = await openPack(PACK7);
    assert.deepEqual(await page.$$eval('#sortBar .sbtn.on', (els) => els.map((e) => e.textContent)), ['歌名']);
    await clickSort(page, '难度');
    assert.equal(await page.evaluate(() => localStorage.getItem('veloxa.sort')), 'level');
    await openPack(PACK20, page);
    assert.deepEqual(await page.$$eval('#sortBar .sbtn.on', (els) => els.map((e) => e.textContent)), ['难度']);
    const normal = await rowLevels(page, 'normal');
    assert.deepEqual(
        normal,
        [...normal].sort((a, b) => a - b),
    );
    // The catalogue itself stays in title order.
    const songs = await page.evaluate(() => window.VELOXAT.songs.map((s) => s.id));
    assert.equal(songs[0], 'bonustime');
    await page.evaluate(() => localStorage.setItem('veloxa.sort', 'Level'));
    await openPack(PACK20, page);
    assert.deepEqual(await page.$$eval('#sortBar .sbtn.on', (els) => els.map((e) => e.textContent)), ['歌名']);
});

test('in title order a song without the chosen chart falls back to Hard', async () => {
    const page = await openPack(PACK7);
    await clickRow(page, 'pulse');
    assert.equal((await tabs(page)).length, 4);
    await clickTab(page, 'expert');
    assert.deepEqual(
        (await tabs(page)).find(([, on]) => on),
        ['expert', true],
    );
    await clickRow(page, 'adofai');
    assert.deepEqual(await tabs(page), [
        ['easy', false],
        ['normal', false],
        ['hard', true],
    ]);
    assert.equal(await page.evaluate(() => window.VELOXAT.sel.diff), 'hard');
});

test('the panel shows the song, its levels, note count and best record', async () => {
    const page = await openPack(PACK7);
    await page.evaluate(() => {
        // The stored grade disagrees with the score: the panel grades the score itself.
        const best = { windup: { hard: { score: 1000000, acc: 100, grade: 'C', fc: true, miss: 0 } } };
        localStorage.setItem('veloxa.best.v1', JSON.stringify(best));
    });
    await openPack(PACK7, page);
    await clickRow(page, 'windup');
    await clickTab(page, 'hard');
    const expected = await page.evaluate(() => {
        const s = window.VELOXAT.songs.find((x) => x.id === 'windup');
        const notes = s.charts.hard.reduce((n, e) => n + (e.length > 2 ? 2 : 1), 0);
        return {
            title: s.title,
            singer: s.singer,
            charter: s.charter,
            bpm: String(s.bpmShow),
            notes: String(notes),
            dur: s.dur,
        };
    });
    const panel = await page.evaluate(() => {
        const q = (sel) => document.querySelector(`#selInfo ${sel}`);
        const grade = document.querySelectorAll('#selInfo .best-val')[2];
        return {
            cover: q('.cover').textContent,
            title: q('.info-title').textContent,
            singer: q('.info-singer').textContent,
            chart: q('.info-chart').textContent,
            meta: [...document.querySelectorAll('#selInfo .info-meta span')].map((e) => e.textContent),
            bests: [...document.querySelectorAll('#selInfo .best-val')].map((e) => e.firstChild.textContent),
            fc: !!grade.querySelector('.fcTag'),
            gradeColor: grade.style.color,
        };
    });
    const row = (await rowIds(page)).indexOf('windup') + 1;
    assert.equal(panel.cover, String(row).padStart(2, '0'));
    assert.equal(panel.title, expected.title);
    assert.equal(panel.singer, expected.singer);
    assert.equal(panel.chart, `CHART BY ${expected.charter}`);
    assert.equal(expected.bpm, '170');
    assert.deepEqual(panel.meta.slice(0, 2), ['BPM', '170']);
    assert.equal(panel.meta[4], 'NOTES');
    assert.equal(panel.meta[5], expected.notes);
    assert.match(panel.meta[3], /^\d+:\d\d$/);
    assert.deepEqual(panel.bests, ['1,000,000', '100.00%', 'PP']);
    assert.ok(panel.fc);
    assert.equal(panel.gradeColor, 'rgb(255, 215, 106)');

    await clickTab(page, 'easy');
    const empty = await page.evaluate(() => ({
        bests: [...document.querySelectorAll('#selInfo .best-val')].map((e) => e.textContent),
        color: document.querySelectorAll('#selInfo .best-val')[2].style.color,
    }));
    assert.deepEqual(empty, { bests: ['--', '--', '--'], color: 'rgb(168, 179, 207)' });
    const tabText = await page.$eval('#selInfo .dbtn[data-diff="easy"] small', (e) => e.textContent);
    assert.match(tabText, /^简单 · Lv\.\d+$/);
});

test('play button: loading, failed with retry and toast, then ready starts the loading screen', async () => {
    const context = await h.browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    let release;
    let mode = 'hold';
    await page.route('**/audio/adofai.mp3', async (route) => {
        if (mode === 'hold') await new Promise((r) => (release = r));
        if (mode === 'pass') return route.continue();
        return route.fulfill({ status: 404, body: 'gone' });
    });
    await page.goto(`${h.base}/app/${PACK7}/`);
    await waitForBoot(page);
    const button = () => page.$eval('#playBtn', (b) => [b.textContent, b.disabled]);
    await page.waitForFunction(() => document.getElementById('playBtn'));
    assert.deepEqual(await button(), ['音频加载中…', true]);
    mode = 'fail';
    release();
    await page.waitForFunction(() => document.getElementById('playBtn').textContent !== '音频加载中…');
    assert.deepEqual(await button(), ['音频加载失败 · 重试', false]);

    await page.click('#playBtn');
    await page.waitForFunction(() => document.getElementById('toast').classList.contains('show'));
    assert.equal(await page.textContent('#toast'), '音频解码失败，无法开始');
    assert.deepEqual(await button(), ['音频加载失败 · 重试', false]);
    assert.equal(await state(page, 'mode'), 'select');

    // Pressed while the audio still loads: the loading screen follows once it is decoded.
    mode = 'hold';
    await page.click('#playBtn');
    assert.deepEqual(await button(), ['音频加载中…', true]);
    mode = 'pass';
    release();
    await page.waitForFunction(() => window.VELOXA.mode === 'trans');
    assert.deepEqual(await visibleOverlays(page), ['transScreen']);
    await context.close();
});

test('Escape at the countdown 2 returns to select and no run starts', async () => {
    const page = await openPack(PACK7);
    await waitReady(page);
    await page.click('#playBtn');
    assert.equal(await state(page, 'mode'), 'trans');
    await page.waitForFunction(() => document.getElementById('transCount').textContent === '2');
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'mode'), 'select');
    assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
    await page.waitForTimeout(3500);
    assert.equal(await state(page, 'mode'), 'select');
    assert.equal(await state(page, 'finished'), true);
    assert.deepEqual(page.errors, []);
});

test('opening the loading screen again restarts the bar and the countdown from 5', async () => {
    const page = await openPack(PACK7);
    await waitReady(page);
    await page.click('#playBtn');
    await page.waitForFunction(() => document.getElementById('transCount').textContent === '4');
    await page.keyboard.press('Escape');
    await page.evaluate(() => {
        window.__digits = [];
        new MutationObserver(() => window.__digits.push(document.getElementById('transCount').textContent)).observe(
            document.getElementById('transCount'),
            { childList: true, characterData: true, subtree: true },
        );
    });
    await page.click('#playBtn');
    const fresh = await page.evaluate(() => ({
        digit: document.getElementById('transCount').textContent,
        on: document.getElementById('transScreen').classList.contains('on'),
        fill: document
            .getElementById('transFill')
            .getAnimations()
            .map((a) => a.currentTime),
    }));
    assert.equal(fresh.digit, '5');
    assert.ok(fresh.on);
    assert.equal(fresh.fill.length, 1);
    assert.ok(fresh.fill[0] < 1000, `bar restarted (${fresh.fill[0]} ms)`);
    await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
    const digits = await page.evaluate(() => window.__digits.filter((d, i, a) => d !== a[i - 1]));
    assert.deepEqual(digits, ['5', '4', '3', '2', '1']);
    assert.deepEqual(page.errors, []);
});

test('when the cache lost the song during the loading screen the run is refused with a toast', async () => {
    const page = await openPack(PACK7);
    await clickRow(page, 'offbeats');
    await waitReady(page);
    await page.click('#playBtn');
    // The catalogue's first song replaces the cached one while the countdown runs.
    await page.evaluate(() => window.VELOXAT.preload());
    await page.waitForFunction(() => window.VELOXA.mode === 'select', null, { timeout: 8000 });
    assert.deepEqual(await visibleOverlays(page), ['selectScreen']);
    assert.equal(await page.textContent('#toast'), '音频还没准备好，请稍后再试');
    assert.equal(await state(page, 'finished'), true);
    assert.deepEqual(page.errors, []);
});

test('the whole road: hub, chapter, song, difficulty, loading, autoplay run, results and back home', async () => {
    const page = await h.open(`/app/${HUB}/`);
    await waitForBoot(page);
    await page.click('#btnSettings');
    await page.click('#autoToggle');
    await page.click('#setBack');

    await page.click('#btnStart');
    assert.equal(await state(page, 'mode'), 'select');
    assert.ok(await page.isVisible('#btnAdofai'));
    assert.ok(!(await page.isVisible('#selList')));
    const landed = page.waitForResponse(
        (r) => r.url() === `${h.base}/app/${PACK7}/` && r.request().isNavigationRequest(),
    );
    await page.click('#btnAdofai');
    // The card asks for the folder without its slash; the server redirects to it.
    const first = (await landed).request().redirectedFrom();
    assert.equal(first && new URL(first.url()).pathname, `/app/${PACK7}`);
    assert.equal((await first.response()).status(), 301);
    await page.waitForURL(`${h.base}/app/${PACK7}/`);
    await waitForBoot(page);
    assert.deepEqual(await visibleOverlays(page), ['selectScreen']);

    await clickRow(page, 'offbeats');
    await clickTab(page, 'hard');
    await waitReady(page);
    const song = await page.evaluate(() => {
        const s = window.VELOXAT.songs.find((x) => x.id === 'offbeats');
        return { title: s.title, singer: s.singer, charter: s.charter, dur: s.dur };
    });
    await page.click('#playBtn');
    const shown = await page.evaluate(() =>
        ['transTitle', 'transSinger', 'transCharter', 'transCount'].map(
            (id) => document.getElementById(id).textContent,
        ),
    );
    assert.deepEqual(shown, [song.title, song.singer, song.charter, '5']);
    await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
    assert.equal(await page.evaluate(() => [window.VELOXA.song.id, window.VELOXA.diff].join()), 'offbeats,hard');
    await page.evaluate((d) => window.VELOXAT.skip(d + 1.3), song.dur);
    await page.waitForFunction(() => window.VELOXA.mode === 'result');
    const counts = await state(page, 'counts');
    assert.equal(counts.miss, 0, 'autoplay judges every note');
    assert.ok(counts.perfect > 0);

    await page.click('#backBtn');
    assert.equal(await state(page, 'mode'), 'select');
    await page.click('#selBack');
    await page.waitForURL(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    assert.equal(await state(page, 'mode'), 'home');
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    assert.deepEqual(page.errors, []);
});
