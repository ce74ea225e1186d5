// node tools/site/build.mjs --gen DIR --out DIR: writes the site tree that the host embeds.
import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { gen: { type: 'string' }, out: { type: 'string' } } });
if (!values.out) {
  console.error('usage: build.mjs --gen DIR --out DIR');
  process.exit(2);
}
rmSync(values.out, { recursive: true, force: true });
mkdirSync(values.out, { recursive: true });
cpSync('site', values.out, { recursive: true });
