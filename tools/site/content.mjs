// Reads the generated content folder. Every reader tolerates a missing piece: it warns and
// returns what the page can be built without (no icon, empty catalogue, no samples).
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { warn } from './warn.mjs';

function readIfPresent(path, what) {
    if (existsSync(path)) return readFileSync(path);
    warn(`${what} missing (${path})`);
    return null;
}

// The two page icons as data: URLs, null where the file is missing.
export function readIcons(gen) {
    const icon = (size) => {
        const png = readIfPresent(join(gen, 'icons', `page-${size}.png`), `page icon ${size}`);
        return png && `data:image/png;base64,${png.toString('base64')}`;
    };
    return { icon128: icon(128), icon180: icon(180) };
}

// The pack's song entries in catalogue order; empty when the catalogue is missing or unreadable.
export function readCatalog(gen, pageId) {
    const text = readIfPresent(join(gen, 'catalog', `${pageId}.json`), `catalogue of ${pageId}`);
    if (!text) return [];
    try {
        const songs = JSON.parse(text);
        if (Array.isArray(songs)) return songs;
        warn(`catalogue of ${pageId} is not an array`);
    } catch (e) {
        warn(`catalogue of ${pageId} is not valid JSON: ${e.message}`);
    }
    return [];
}

// One song's chart object as compact JSON, null when missing or malformed.
export function readChartJson(gen, blockId) {
    const text = readIfPresent(join(gen, 'charts', `${blockId}.json`), `chart ${blockId}`);
    if (!text) return null;
    try {
        return JSON.stringify(JSON.parse(text));
    } catch (e) {
        warn(`chart ${blockId} is not valid JSON: ${e.message}`);
        return null;
    }
}

// Hit samples: key (file name without .wav) to Base64 text of the file.
export function readHits(gen) {
    const dir = join(gen, 'hits');
    if (!existsSync(dir)) {
        warn(`hit samples missing (${dir})`);
        return {};
    }
    const hits = {};
    for (const name of readdirSync(dir)
        .filter((n) => n.endsWith('.wav'))
        .sort()) {
        hits[basename(name, '.wav')] = readFileSync(join(dir, name)).toString('base64');
    }
    return hits;
}
