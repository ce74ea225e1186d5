// Copies the music into the page folders: the result loops into every page's end/, each
// catalogue song's file into its pack's audio/.
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { warn } from './warn.mjs';

export const END_FILES = ['milthm.mp3', 'phigros.mp3', 'skeai.mp3'];

function present(path, what) {
    if (existsSync(path)) return true;
    warn(`${what} missing (${path})`);
    return false;
}

function copyInto(sources, dir) {
    if (!sources.length) return;
    mkdirSync(dir, { recursive: true });
    for (const source of sources) copyFileSync(source, join(dir, basename(source)));
}

// The result loops that exist, looked up once for all four pages.
export function findEndMusic(gen) {
    return END_FILES.map((name) => join(gen, 'end', name)).filter((path) =>
        present(path, `result music ${basename(path)}`),
    );
}

export function writeEndMusic(sources, pageDir) {
    copyInto(sources, join(pageDir, 'end'));
}

export function writeSongAudio(gen, pageDir, songs) {
    const sources = songs
        .map((song) => join(gen, 'audio', `${song.id}.mp3`))
        .filter((path) => present(path, `music of ${basename(path, '.mp3')}`));
    copyInto(sources, join(pageDir, 'audio'));
}
