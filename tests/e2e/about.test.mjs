import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startHarness, HUB, waitForBoot, state, visibleOverlays } from './harness.mjs';

// The host injects this script into every document; here it is taken from the host's source.
const HOST_SCRIPT = new URL('../../host/bridge/link_capture_script.cpp', import.meta.url);
const linkCapture = readFileSync(HOST_SCRIPT, 'utf8').match(/R"JS\(([\s\S]*?)\)JS"/)[1];

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

test('the About link is handed to the host bridge and the page stays on About', async () => {
    const context = await h.browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript(() => {
        window.__bridgeCalls = [];
        window.__openExternal = (...args) => {
            window.__bridgeCalls.push(args);
            return Promise.resolve();
        };
    });
    await context.addInitScript(linkCapture);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);

    await page.click('#btnAbout');
    assert.equal(await state(page, 'mode'), 'about');
    assert.deepEqual(await visibleOverlays(page), ['aboutScreen']);
    const link = await page.$eval('#aboutLink', (a) => ({
        href: a.href,
        target: a.target,
        rel: a.rel.split(/\s+/).sort(),
        label: a.textContent,
        author: document.getElementById('aboutAuthor').textContent,
    }));
    assert.match(link.href, /^https:\/\//);
    assert.equal(link.target, '_blank');
    assert.deepEqual(link.rel, ['noopener', 'noreferrer']);
    assert.ok(link.label.length > 0 && link.author.length > 0);
    assert.ok((await page.textContent('.about-text')).includes('《VELOXA》'));

    const url = page.url();
    await page.click('#aboutLink');
    await page.waitForFunction(() => window.__bridgeCalls.length > 0);
    assert.deepEqual(await page.evaluate(() => window.__bridgeCalls), [[link.href]]);
    assert.equal(context.pages().length, 1, 'no window opened');
    assert.equal(page.url(), url);
    assert.equal(await state(page, 'mode'), 'about');

    await page.click('#aboutBack');
    assert.equal(await state(page, 'mode'), 'home');
    assert.deepEqual(await visibleOverlays(page), ['homeScreen']);
    assert.deepEqual(errors, []);
    await context.close();
});
