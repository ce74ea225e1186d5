// The keyboard on every screen: arrows step through a screen's controls with a ring in the
// theme's cyan, move the song list and the difficulty tabs; Enter starts; Esc goes back one step.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, state } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const focused = (page) =>
    page.evaluate(() => {
        const el = document.activeElement;
        const style = getComputedStyle(el);
        return {
            id: el.id,
            ring: el.matches(':focus-visible')
                ? `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`
                : '',
        };
    });

const CYAN_RING = 'solid 2px rgb(142, 240, 255)';

async function keys(page, ...list) {
    for (const k of list) await page.keyboard.press(k);
}

test('hub: arrows reach every home button with a ring, Enter opens its screen, Esc comes back', async () => {
    const page = await h.boot(`/app/${HUB}/`);
    await keys(page, 'ArrowDown');
    assert.deepEqual(await focused(page), { id: 'btnStart', ring: CYAN_RING });
    await keys(page, 'ArrowUp');
    assert.equal((await focused(page)).id, 'btnAbout', 'the arrows go round');

    const screens = [
        ['btnStart', 'select'],
        ['btnTutorial', 'guide'],
        ['btnWorkshop', 'workshop'],
        ['btnSettings', 'settings'],
        ['btnAbout', 'about'],
    ];
    for (const [id, mode] of screens) {
        await page.evaluate(() => /** @type {HTMLElement} */ (document.activeElement)?.blur());
        await keys(page, 'ArrowDown');
        while ((await focused(page)).id !== id) await keys(page, 'ArrowDown');
        assert.equal((await focused(page)).ring, CYAN_RING, id);
        await keys(page, 'Enter');
        assert.equal(await state(page, 'mode'), mode, id);
        await keys(page, 'Escape');
        assert.equal(await state(page, 'mode'), 'home', `Esc on ${mode}`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('Esc closes the step in front first: key capture on settings, a workshop dialog', async () => {
    const page = await h.boot(`/app/${HUB}/`);
    await page.click('#btnSettings');
    await page.click('.keybtn[data-lane="4"]');
    assert.equal(await page.locator('.keybtn[data-lane="4"] .klab').textContent(), '按下按键');
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'settings', 'Esc ended the capture only');
    assert.equal(await page.locator('.keybtn[data-lane="4"] .klab').textContent(), '`');
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'home');

    await page.click('#btnWorkshop');
    await page.click('#wsEmbedInfo');
    assert.equal(await page.locator('#wsEmbedModal').isVisible(), true);
    await keys(page, 'Escape');
    assert.equal(await page.locator('#wsEmbedModal').isVisible(), false);
    assert.equal(await state(page, 'mode'), 'workshop', 'Esc closed the dialog only');
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'home');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('pack: arrows move the list and the tabs, Enter starts, Esc steps back from each screen', async () => {
    const page = await h.boot(`/app/${PACKS[1]}/`);
    await page.waitForSelector('#selInfo .dbtn');
    const cursor = () =>
        page.evaluate(() => ({
            idx: window.VELOXAT.sel.idx,
            diff: window.VELOXAT.sel.diff,
            row: [...document.querySelectorAll('#selList .song-item')].findIndex((r) => r.classList.contains('on')),
            tab: document.querySelector('#selInfo .dbtn.on')?.dataset.diff,
        }));
    await keys(page, 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp');
    assert.deepEqual(await cursor(), { idx: 2, diff: 'normal', row: 2, tab: 'normal' });
    await keys(page, 'ArrowRight');
    assert.deepEqual(await cursor(), { idx: 2, diff: 'hard', row: 2, tab: 'hard' });
    await keys(page, 'ArrowLeft', 'ArrowLeft', 'ArrowLeft');
    assert.equal((await cursor()).diff, 'easy', 'the tabs stop at their ends');
    await keys(page, 'ArrowUp', 'ArrowUp', 'ArrowUp');
    assert.equal((await cursor()).idx, 0, 'the list stops at its top');

    await page.mouse.click(640, 4);
    await page.waitForFunction(() => document.getElementById('playBtn')?.textContent === '开始游玩', null, {
        timeout: 15000,
    });
    await keys(page, 'Enter');
    assert.equal(await state(page, 'mode'), 'trans');
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'select');
    await keys(page, 'Enter', 'Enter');
    assert.equal(await state(page, 'mode'), 'playing');
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'paused');
    await keys(page, 'ArrowDown');
    assert.deepEqual(await focused(page), { id: 'resumeBtn', ring: CYAN_RING });
    await page.evaluate(() => window.VELOXAT.finishNow());
    assert.equal(await state(page, 'mode'), 'result');
    await keys(page, 'ArrowDown');
    assert.deepEqual(await focused(page), { id: 'retryBtn', ring: CYAN_RING });
    await keys(page, 'Escape');
    assert.equal(await state(page, 'mode'), 'select', 'Esc on the results goes back to the list');
    assert.deepEqual(page.errors, []);
    await page.context().close();
});
