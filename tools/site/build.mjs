// node tools/site/build.mjs --gen DIR --out DIR [--watch]: writes the site tree that the host
// embeds: the shared fonts, and per page its document, its result music and (packs) its song
// files. --watch then rewrites the page documents, with source maps, whenever engine/ or site/
// changes.
import { mkdirSync, readFileSync, rmSync, watch, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { bundlePage } from './bundle.mjs';
import { readCatalog, readChartJson, readHits, readIcons } from './content.mjs';
import { pageDocument, readScreens, readStyle } from './document.mjs';
import { writeFonts } from './fonts.mjs';
import { findEndMusic, writeEndMusic, writeSongAudio } from './media.mjs';
import { PAGE_IDS, pageRecord } from './pages.mjs';

const { values } = parseArgs({
    options: { gen: { type: 'string' }, out: { type: 'string' }, watch: { type: 'boolean' } },
});
if (!values.gen || !values.out) {
    console.error('usage: build.mjs --gen DIR --out DIR [--watch]');
    process.exit(2);
}
const gen = resolve(values.gen);
const out = resolve(values.out);
// Sources are named relative to the repository root, wherever the build is started from.
process.chdir(join(dirname(fileURLToPath(import.meta.url)), '..', '..'));

function chartBlocks(songs) {
    return songs
        .map((song) => ({ id: song.block, json: readChartJson(gen, song.block) }))
        .filter((block) => block.json !== null);
}

function pageDir(id) {
    const dir = join(out, 'app', id);
    mkdirSync(dir, { recursive: true });
    return dir;
}

async function writeDocument(id, shared, opts) {
    const page = pageRecord(id);
    const songs = page.hub ? [] : readCatalog(gen, id);
    const { skeleton, screens, style, icons } = shared;
    const html = pageDocument({
        page,
        skeleton,
        screens,
        style,
        icons,
        blocks: chartBlocks(songs),
        script: await bundlePage(page, songs, shared.hits, opts),
    });
    writeFileSync(join(pageDir(id), 'index.html'), html);
    return songs;
}

async function buildPage(id, shared, opts) {
    const songs = await writeDocument(id, shared, opts);
    writeEndMusic(shared.endMusic, pageDir(id));
    writeSongAudio(gen, pageDir(id), songs);
}

// The hand-written parts, read again on every rebuild; the generated content is read once.
const sources = () => ({
    skeleton: readFileSync('site/page/page.html', 'utf8'),
    screens: readScreens(),
    style: readStyle(),
});

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
writeFonts(out);
const content = { icons: readIcons(gen), hits: readHits(gen), endMusic: findEndMusic(gen) };
const opts = { sourcemap: !!values.watch };
for (const id of PAGE_IDS) await buildPage(id, { ...sources(), ...content }, opts);

if (values.watch) watchSources();

// Changes that arrive while a rebuild runs are taken in by one more rebuild after it.
function watchSources() {
    let running = false;
    let again = false;
    const rebuild = async () => {
        if (running) {
            again = true;
            return;
        }
        running = true;
        const started = performance.now();
        try {
            const shared = { ...sources(), ...content };
            for (const id of PAGE_IDS) await writeDocument(id, shared, opts);
            console.log(`rebuilt ${PAGE_IDS.length} pages in ${Math.round(performance.now() - started)} ms`);
        } catch (e) {
            console.error(`rebuild failed: ${e.message}`);
        }
        running = false;
        if (again) {
            again = false;
            rebuild();
        }
    };
    for (const dir of ['engine', 'site']) watch(dir, { recursive: true }, rebuild);
    console.log(`watching engine/ and site/ into ${out}`);
}
