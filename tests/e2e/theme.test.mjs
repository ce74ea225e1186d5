// The theme where it carries rules a player notices: sizes that follow the window, the hidden
// state beating every other rule, the layers' order, and difficulty tabs in their own colours.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { HUB, PACKS, startHarness, waitForBoot } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

function computed(page, selector, props) {
    return page.evaluate(
        ([sel, names]) => {
            const style = getComputedStyle(document.querySelector(sel));
            return Object.fromEntries(names.map((n) => [n, style[n]]));
        },
        [selector, props],
    );
}

describe('window-size rules', () => {
    const cases = [
        {
            width: 1280,
            logo: '40px',
            score: '42px',
            grade: '82px',
            homePad: '44px 34px 30px',
            resultPad: '40px 34px 32px',
        },
        {
            width: 400,
            logo: '25px',
            score: '30px',
            grade: '60px',
            homePad: '34px 22px 24px',
            resultPad: '30px 20px 26px',
        },
    ];
    for (const c of cases) {
        test(`at ${c.width} px wide`, async () => {
            const page = await h.open(`/app/${HUB}/`, { width: c.width, height: 720 });
            assert.equal((await computed(page, '.home-card .logo', ['fontSize'])).fontSize, c.logo);
            assert.equal((await computed(page, '#rScore', ['fontSize'])).fontSize, c.score);
            assert.equal((await computed(page, '#grade', ['fontSize'])).fontSize, c.grade);
            assert.equal((await computed(page, '.home-card', ['padding'])).padding, c.homePad);
            assert.equal((await computed(page, '.result-card', ['padding'])).padding, c.resultPad);
            await page.context().close();
        });
    }
});

test('hidden wins over any display rule, even an inline one, and takes no input', async () => {
    const page = await h.open(`/app/${HUB}/`);
    const seen = await page.evaluate(() => {
        const screen = document.getElementById('pauseScreen');
        screen.style.display = 'flex';
        const { x, y, width, height } = document.getElementById('homeScreen').getBoundingClientRect();
        const under = document.elementFromPoint(x + width / 2, y + height / 2);
        return { display: getComputedStyle(screen).display, underIsPause: screen.contains(under) };
    });
    assert.deepEqual(seen, { display: 'none', underIsPause: false });
});

test('layers stack menus < pause button < loading screen < toast', async () => {
    const page = await h.open(`/app/${HUB}/`);
    const z = await page.evaluate(() =>
        ['#homeScreen', '#pauseBtn', '#transScreen', '#toast'].map((s) =>
            Number(getComputedStyle(document.querySelector(s)).zIndex),
        ),
    );
    assert.deepEqual(
        z,
        [...z].sort((a, b) => a - b),
    );
    assert.equal(new Set(z).size, 4);
});

test('a chosen difficulty tab glows in its own colour while the others stay neutral', async () => {
    const page = await h.open(`/app/${PACKS[0]}/`);
    await waitForBoot(page);
    const borders = {};
    for (const diff of ['easy', 'normal', 'hard']) {
        await page.click(`#selInfo .dbtn[data-diff="${diff}"]`);
        await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
        borders[diff] = await page.evaluate(() =>
            [...document.querySelectorAll('#selInfo .dbtn')].map((b) => [
                b.dataset.diff,
                getComputedStyle(b).borderTopColor,
            ]),
        );
    }
    const neutral = 'rgba(140, 180, 255, 0.16)';
    const own = {
        easy: 'rgba(95, 224, 176, 0.72)',
        normal: 'rgba(255, 207, 77, 0.72)',
        hard: 'rgba(255, 122, 149, 0.76)',
    };
    for (const [chosen, tabs] of Object.entries(borders)) {
        for (const [diff, colour] of tabs)
            assert.equal(colour, diff === chosen ? own[chosen] : neutral, `${diff} while ${chosen} is chosen`);
    }
});
