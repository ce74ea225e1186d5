// The site build on small generated-content fixtures: the tree it writes, text from data that
// must not break the document, and a content folder that is still incomplete.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { HUB, PACKS, launchBrowser } from './harness.mjs';

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const PACK = PACKS[2];
const HOSTILE = 'A</script><!--<script> & "B"';
const CHART = {
    easy: [
        [0.5, 0],
        [1, 3, 0.4],
    ],
    normal: [[0.5, 1]],
    hard: [[0.5, 2]],
    expert: [[0.5, 3]],
};

let work;
before(() => {
    work = mkdtempSync(join(tmpdir(), 'veloxa-site-build-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

function writeFile(path, data) {
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, data);
}

function fixtureGen(dir) {
    const png = Buffer.from(
        'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
        'base64',
    );
    writeFile(join(dir, 'icons/page-128.png'), png);
    writeFile(join(dir, 'icons/page-180.png'), png);
    writeFile(join(dir, 'hits/air.wav'), 'RIFF-air');
    for (const name of ['milthm', 'phigros', 'skeai']) writeFile(join(dir, `end/${name}.mp3`), `end-${name}`);
    const song = {
        id: 'tune',
        title: HOSTILE,
        singer: '<b>歌手</b>',
        charter: 'C',
        bpm: 120,
        dur: 3,
        beatOff: 0,
        lv: { easy: 1, normal: 2, hard: 3, expert: 4 },
        audio: 'audio/tune.mp3',
        block: 'chartData58',
    };
    writeFile(join(dir, `catalog/${PACK}.json`), JSON.stringify([song]));
    // Pretty-printed on purpose: the block must come out compact, with "<" kept out of the markup.
    writeFile(join(dir, 'charts/chartData58.json'), JSON.stringify({ ...CHART, note: '</script>' }, null, 2));
    writeFile(join(dir, 'audio/tune.mp3'), 'tune');
    writeFile(join(dir, 'stamp'), '');
}

// Runs the build, which must succeed, and returns what it warned about.
function build(gen, out) {
    const run = spawnSync('node', ['tools/site/build.mjs', '--gen', gen, '--out', out], {
        cwd: REPO,
        encoding: 'utf8',
    });
    assert.equal(run.status, 0, run.stderr);
    return run.stderr;
}

function listTree(dir) {
    return readdirSync(dir, { recursive: true, withFileTypes: true })
        .filter((e) => e.isFile())
        .map((e) => relative(dir, join(e.parentPath ?? e.path, e.name)))
        .sort();
}

describe('site build from complete content', () => {
    let out;
    before(() => {
        const gen = join(work, 'gen');
        out = join(work, 'site');
        fixtureGen(gen);
        build(gen, out);
    });

    test('writes the fonts, four page documents, end/ everywhere and audio/ only for catalogue songs', () => {
        const files = listTree(out);
        const fonts = files.filter((f) => f.startsWith('app/_shared/fonts/'));
        assert.equal(fonts.length, 11);
        for (const f of fonts) assert.match(f, /^app\/_shared\/fonts\/[0-9a-f]{12}\.woff2$/);
        const rest = files.filter((f) => !f.startsWith('app/_shared/fonts/'));
        const expected = ['app/_shared/fonts.css'];
        for (const id of [HUB, ...PACKS]) {
            expected.push(
                `app/${id}/index.html`,
                ...['milthm', 'phigros', 'skeai'].map((n) => `app/${id}/end/${n}.mp3`),
            );
        }
        expected.push(`app/${PACK}/audio/tune.mp3`);
        assert.deepEqual(rest, expected.sort());
        assert.equal(readFileSync(join(out, `app/${HUB}/end/skeai.mp3`), 'utf8'), 'end-skeai');
    });

    test('text from data reaches the engine intact and cannot end a script element early', async () => {
        const html = readFileSync(join(out, `app/${PACK}/index.html`), 'utf8');
        assert.equal(html.match(/<\/script>/g).length, 2, 'one chart block and the page script');
        const browser = await launchBrowser();
        try {
            const page = await browser.newPage();
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            // Served from memory: the page's own network requests (fonts, music) are answered empty.
            await page.route('**/*', (route) =>
                route.request().url() === 'http://veloxa.test/'
                    ? route.fulfill({ contentType: 'text/html; charset=utf-8', body: html })
                    : route.fulfill({ status: 404, body: '' }),
            );
            await page.goto('http://veloxa.test/');
            await page.waitForFunction(() => window.VELOXAT);
            const seen = await page.evaluate(() => ({
                title: window.VELOXAT.songs[0].title,
                singer: window.VELOXAT.songs[0].singer,
                charts: window.VELOXAT.songs[0].charts,
                block: document.getElementById('chartData58').textContent,
                bodyIds: [...document.body.children].map((el) => el.id).filter(Boolean),
            }));
            assert.equal(seen.title, HOSTILE);
            assert.equal(seen.singer, '<b>歌手</b>');
            assert.deepEqual(seen.charts, { ...CHART, note: '</script>' });
            assert.doesNotMatch(seen.block, /\s/, 'chart block is not compact');
            assert.deepEqual(seen.bodyIds.slice(-3), ['pauseBtn', 'toast', 'chartData58']);
            assert.deepEqual(errors, []);
        } finally {
            await browser.close();
        }
    });

    test('the hub and the pack differ only where the page kind says', () => {
        const hub = readFileSync(join(out, `app/${HUB}/index.html`), 'utf8');
        const pack = readFileSync(join(out, `app/${PACK}/index.html`), 'utf8');
        assert.match(hub, /<div id="homeScreen" class="overlay">/);
        assert.match(pack, /<div id="homeScreen" class="overlay hidden">/);
        assert.match(hub, /id="btnCh14"/);
        assert.doesNotMatch(pack, /id="btnCh14"|选择章节/);
        assert.match(hub, /<div id="sortBar" class="sort-bar hidden">/);
        assert.match(pack, /<div id="sortBar" class="sort-bar">/);
        for (const html of [hub, pack]) assert.doesNotMatch(html, /<!--\/?(hub|pack)-->|\{\{\w+\}\}/);
    });
});

describe('site build from incomplete content', () => {
    test('a content folder holding only its stamp still builds every page, and says what is missing', () => {
        const gen = join(work, 'bare');
        const out = join(work, 'bare-site');
        writeFile(join(gen, 'stamp'), '');
        const log = build(gen, out);
        for (const missing of [
            'page icon 128',
            'page icon 180',
            'hit samples',
            `catalogue of ${PACK}`,
            'result music milthm.mp3',
        ]) {
            assert.ok(log.includes(missing), `no warning about ${missing}:\n${log}`);
        }
        for (const id of [HUB, ...PACKS]) {
            const html = readFileSync(join(out, `app/${id}/index.html`), 'utf8');
            assert.doesNotMatch(html, /rel="icon"|type="text\/plain"/);
            assert.match(html, /<link rel="stylesheet" href="\/app\/_shared\/fonts.css">/);
        }
    });
});
