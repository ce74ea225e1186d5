// Every character the pages can show draws a real glyph, never the empty box of a font that
// lacks it: the Chinese interface text, song titles in kana, the workshop's ⏮ and ⏭.
//
// A character counts as missing when, drawn in its element's computed font, it gives the very
// same pixels as a code point no font has. The texts are every text node of every screen,
// shown or hidden (the hidden ones are shown at some point), with the song lists and the
// information panel filled, plus every non-ASCII character of the page script (toasts, hints,
// key names), drawn in the interface font the screens give such texts.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { HUB, PACKS, startHarness } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Runs in the page: [{ font, chars }] → the [char, font] pairs that draw as a missing glyph.
async function findMissing(groups) {
    const NONE = '\u{10FFFD}';
    const size = 48;
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = size * 2;
    const g = canvas.getContext('2d', { willReadFrequently: true });
    const draw = (font, ch) => {
        g.clearRect(0, 0, canvas.width, canvas.height);
        g.font = font;
        g.fillStyle = '#fff';
        g.textBaseline = 'middle';
        g.fillText(ch, size / 2, size);
        return g.getImageData(0, 0, canvas.width, canvas.height).data;
    };
    const same = (a, b) => a.every((v, i) => v === b[i]);
    const missing = [];
    for (const { font, chars } of groups) {
        const sized = font.replace('{size}', `${size}px`);
        // Faces with a unicode-range load only for the characters that need them.
        await document.fonts.load(sized, chars.join(''));
        const none = draw(sized, NONE);
        for (const ch of chars) if (same(draw(sized, ch), none)) missing.push([ch, sized]);
    }
    return missing;
}

// Runs in the page: the characters of every text node under body, grouped by computed font.
function pageTexts() {
    const groups = new Map();
    const add = (el, text) => {
        const s = getComputedStyle(el);
        const font = `${s.fontStyle} ${s.fontWeight} {size} ${s.fontFamily}`;
        if (!groups.has(font)) groups.set(font, new Set());
        for (const ch of text) if (!/[\s\u200b-\u200d\ufeff\u00ad]/u.test(ch)) groups.get(font).add(ch);
    };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!['SCRIPT', 'STYLE'].includes(n.parentElement.tagName)) add(n.parentElement, n.data);
    }
    for (const input of document.querySelectorAll('input[placeholder]')) add(input, input.placeholder);
    // Texts the script sets later (toasts, hints, key names) show in the interface font.
    const script = [...document.scripts].map((s) => s.text).join('');
    add(document.body, [...script].filter((ch) => ch.codePointAt(0) > 0x7e).join(''));
    return [...groups].map(([font, chars]) => ({ font, chars: [...chars] }));
}

test('the check finds a code point no font has and passes Latin and Chinese', async () => {
    const page = await h.boot(`/app/${HUB}/`);
    const font = await page.evaluate(() => `normal 400 {size} ${getComputedStyle(document.body).fontFamily}`);
    const found = await page.evaluate(findMissing, [{ font, chars: ['A', '中', '\u{10FFFC}'] }]);
    assert.deepEqual(
        found.map(([ch]) => ch),
        ['\u{10FFFC}'],
    );
});

test('no text on any screen of the hub or a pack page draws a missing glyph', async () => {
    for (const id of [HUB, ...PACKS]) {
        const page = await h.boot(`/app/${id}/`);
        if (id !== HUB) await page.waitForSelector('#selList .song-item');
        const groups = await page.evaluate(pageTexts);
        assert.ok(
            groups.some((gr) => gr.chars.includes('选')),
            `${id}: the page text was read`,
        );
        const missing = await page.evaluate(findMissing, groups);
        assert.deepEqual(missing, [], `${id}: characters drawn as empty boxes`);
        await page.context().close();
    }
});

test('the workshop jump buttons draw ⏮ and ⏭ from the served symbol face', async () => {
    const page = await h.boot(`/app/${HUB}/`);
    const faces = await page.evaluate(async () => {
        const font = `12px ${getComputedStyle(document.getElementById('wsHome')).fontFamily}`;
        return (await document.fonts.load(font, '⏮⏭')).map((f) => `${f.family} ${f.unicodeRange} ${f.status}`);
    });
    assert.deepEqual(faces, ['Noto Sans Symbols 2 U+23ED-23EE loaded']);
});
