// node tools/site/build.mjs --gen DIR --out DIR: writes the site tree that the host embeds:
// the shared fonts, and per page its document, its result music and (packs) its song files.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { bundlePage } from './bundle.mjs';
import { readCatalog, readChartJson, readHits, readIcons } from './content.mjs';
import { pageDocument, readScreens, readStyle } from './document.mjs';
import { writeFonts } from './fonts.mjs';
import { findEndMusic, writeEndMusic, writeSongAudio } from './media.mjs';
import { PAGE_IDS, pageRecord } from './pages.mjs';

const { values } = parseArgs({ options: { gen: { type: 'string' }, out: { type: 'string' } } });
if (!values.gen || !values.out) {
  console.error('usage: build.mjs --gen DIR --out DIR');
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

async function buildPage(id, shared) {
  const page = pageRecord(id);
  const songs = page.hub ? [] : readCatalog(gen, id);
  const dir = join(out, 'app', id);
  mkdirSync(dir, { recursive: true });
  const { skeleton, screens, style, icons } = shared;
  const html = pageDocument({
    page,
    skeleton,
    screens,
    style,
    icons,
    blocks: chartBlocks(songs),
    script: await bundlePage(page, songs, shared.hits),
  });
  writeFileSync(join(dir, 'index.html'), html);
  writeEndMusic(shared.endMusic, dir);
  writeSongAudio(gen, dir, songs);
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
writeFonts(out);
const shared = {
  skeleton: readFileSync('site/page/page.html', 'utf8'),
  screens: readScreens(),
  style: readStyle(),
  icons: readIcons(gen),
  hits: readHits(gen),
  endMusic: findEndMusic(gen),
};
for (const id of PAGE_IDS) await buildPage(id, shared);
