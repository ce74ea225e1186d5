// The song list of the 37-song pack: the search box, the song and difficulty kept across page
// loads, and each row's best grade at the chosen difficulty.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS } from './harness.mjs';

const PACK = `/app/${PACKS[1]}/`;

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const rowTitles = (page) => page.$$eval('#selList .stitle', (els) => els.map((e) => e.textContent));

async function openPack(init) {
    const page = await h.newPage();
    if (init) await page.addInitScript(init);
    await page.goto(h.base + PACK);
    await page.waitForSelector('#selInfo .dbtn');
    return page;
}

test('typing or Ctrl+F reaches the search box, which filters live by title, singer and reading key', async () => {
    const page = await openPack();
    // A letter typed anywhere on the screen lands in the box.
    await page.keyboard.type('CHRONO');
    assert.equal(await page.$eval('#selSearch', (b) => b.value), 'CHRONO');
    assert.deepEqual(await rowTitles(page), ['Chronoglass', "Chronomancer's Walk", '-Chronos Lattice-']);
    assert.equal(await page.locator('#selInfo .info-title').textContent(), 'Chronoglass', 'the cursor on a match');

    const cases = [
        ['a Chinese title', '导师', ['导师之路']],
        ['its reading key', 'daoshi', ['导师之路']],
        [
            'a singer',
            '青砂合唱',
            [
                '雨音ノート',
                '『黎明ディスパッチ』',
                "Chronomancer's Walk",
                'Et Cetera Machine',
                'No-Yes Manifest',
                'Retrograde Fields',
            ],
        ],
        ['a Japanese title', '紅蓮', ['紅蓮回廊']],
    ];
    for (const [what, query, titles] of cases) {
        await page.keyboard.press('Escape');
        assert.equal(await page.$eval('#selSearch', (b) => b.value), '', 'Esc clears the search first');
        assert.equal((await rowTitles(page)).length, 37);
        await page.keyboard.press('Control+KeyF');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'selSearch');
        // Text from an input method arrives without key events of its own.
        await page.keyboard.insertText(query);
        assert.deepEqual(await rowTitles(page), titles, what);
    }

    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+KeyF');
    await page.keyboard.insertText('zzzz');
    assert.equal(await page.locator('#selList').textContent(), '没有找到匹配的歌曲');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.VELOXA.mode), 'select', 'Enter with no song does nothing');
    await page.keyboard.press('Escape');
    assert.equal((await rowTitles(page)).length, 37);
    assert.deepEqual(page.errors, []);
    // The next Esc leaves for the hub.
    await page.keyboard.press('Escape');
    await page.waitForURL(`${h.base}/app/${HUB}/`);
    await page.context().close();
});

test('the last song and difficulty picked on the pack survive a page reload', async () => {
    const page = await openPack();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.click('#selInfo .dbtn[data-diff="hard"]');
    assert.equal(await page.locator('#selInfo .info-title').textContent(), '紅蓮回廊');
    await page.reload();
    await page.waitForSelector('#selInfo .dbtn');
    assert.deepEqual(await page.evaluate(() => ({ ...window.VELOXAT.sel })), { idx: 4, diff: 'hard' });
    assert.equal(await page.locator('#selInfo .info-title').textContent(), '紅蓮回廊');
    assert.equal(await page.locator('#selInfo .dbtn.on').getAttribute('data-diff'), 'hard');
    assert.equal(await page.locator('#selList .song-item.on .stitle').textContent(), '紅蓮回廊');
    // Another pack keeps its own.
    await page.goto(h.base + `/app/${PACKS[2]}/`);
    await page.waitForSelector('#selInfo .dbtn');
    assert.deepEqual(await page.evaluate(() => ({ ...window.VELOXAT.sel })), { idx: 0, diff: 'normal' });
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('each row shows its best grade at the chosen difficulty, underlined for a full combo', async () => {
    const page = await openPack(() => {
        const best = {
            nya: { normal: { score: 950000, acc: 97.5, grade: 'S', fc: true, miss: 0 } },
            lumi: { hard: { score: 720000, acc: 80, grade: 'B', fc: false, miss: 9 } },
        };
        localStorage.setItem('veloxa.best.v1', JSON.stringify(best));
    });
    const marks = () =>
        page.$$eval('#selList .song-item', (rows) =>
            rows
                .map((r) => [r.querySelector('.stitle').textContent, r.querySelector('.sgrade')])
                .filter(([, m]) => m)
                .map(([t, m]) => [t, m.textContent, m.classList.contains('fc'), getComputedStyle(m).color]),
        );
    assert.deepEqual(await marks(), [['にゃんこ航路', 'S', true, 'rgb(142, 240, 255)']]);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await marks(), [['ルミナ・ステップ', 'B', false, 'rgb(157, 123, 255)']]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
