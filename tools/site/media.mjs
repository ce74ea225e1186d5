// Copies the music into the page folders: the result loops into every page's end/, each
// catalogue song's file into its pack's audio/.
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { warn } from './warn.mjs';

export const END_FILES = ['milthm.mp3', 'phigros.mp3', 'skeai.mp3'];

function copyInto(source, dir, what) {
  if (!existsSync(source)) {
    warn(`${what} missing (${source})`);
    return;
  }
  mkdirSync(dir, { recursive: true });
  copyFileSync(source, join(dir, basename(source)));
}

export function writeEndMusic(gen, pageDir) {
  for (const name of END_FILES) copyInto(join(gen, 'end', name), join(pageDir, 'end'), `result music ${name}`);
}

export function writeSongAudio(gen, pageDir, songs) {
  for (const song of songs) {
    copyInto(join(gen, 'audio', `${song.id}.mp3`), join(pageDir, 'audio'), `music of ${song.id}`);
  }
}
