// Copies the eleven WOFF2 files under the names fonts.css refers to, and checks that every file the
// sheet names was written, so a renamed file cannot ship a sheet pointing at nothing.
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const ORBITRON = 'node_modules/@fontsource-variable/orbitron/files';
const RAJDHANI = 'node_modules/@fontsource/rajdhani/files';
const SYMBOLS = 'node_modules/@fontsource/noto-sans-symbols-2/files';

export const FONT_FILES = {
    'e8a5b1bf533e.woff2': `${ORBITRON}/orbitron-latin-wght-normal.woff2`,
    '3230366a1f92.woff2': `${RAJDHANI}/rajdhani-devanagari-500-normal.woff2`,
    '67a153c29ad2.woff2': `${RAJDHANI}/rajdhani-latin-ext-500-normal.woff2`,
    '9efb9f3e258d.woff2': `${RAJDHANI}/rajdhani-latin-500-normal.woff2`,
    'fa057925ea25.woff2': `${RAJDHANI}/rajdhani-devanagari-600-normal.woff2`,
    '189305bec403.woff2': `${RAJDHANI}/rajdhani-latin-ext-600-normal.woff2`,
    '7a93eb70fd3a.woff2': `${RAJDHANI}/rajdhani-latin-600-normal.woff2`,
    'b1d32cc1e128.woff2': `${RAJDHANI}/rajdhani-devanagari-700-normal.woff2`,
    '7933c74084c8.woff2': `${RAJDHANI}/rajdhani-latin-ext-700-normal.woff2`,
    '4ff3472543a6.woff2': `${RAJDHANI}/rajdhani-latin-700-normal.woff2`,
    '9c07d511848c.woff2': `${SYMBOLS}/noto-sans-symbols-2-symbols-400-normal.woff2`,
};

export function sheetFontNames(css) {
    return [...css.matchAll(/url\(\s*['"]?fonts\/([^'")]+)['"]?\s*\)/g)].map((m) => m[1]);
}

export function writeFonts(outDir) {
    const shared = join(outDir, 'app', '_shared');
    mkdirSync(join(shared, 'fonts'), { recursive: true });
    for (const [name, source] of Object.entries(FONT_FILES)) {
        copyFileSync(source, join(shared, 'fonts', name));
    }
    const css = readFileSync('site/app/_shared/fonts.css', 'utf8');
    const unknown = sheetFontNames(css).filter((name) => !(name in FONT_FILES));
    if (unknown.length) throw new Error(`fonts.css names files that are not shipped: ${unknown.join(', ')}`);
    writeFileSync(join(shared, 'fonts.css'), css);
}
