// node tools/engine/module-map.mjs [--write]: the module map in engine/README.md, made from the
// import graph. Without --write it only says whether the README's map is current (exit 1 if not).
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ENGINE_DIR, readGraph } from './graph.mjs';
import { TIERS, TIER_NAMES } from './tiers.mjs';

const README = join(ENGINE_DIR, 'README.md');
const BEGIN = '<!-- module map: made by tools/engine/module-map.mjs from the import graph -->';
const END = '<!-- end of module map -->';

const code = (names) => names.map((n) => '`' + n + '`').join(', ');

export function moduleMap(graph = readGraph()) {
    const lines = [BEGIN, ''];
    TIER_NAMES.forEach((name, tier) => {
        const files = Object.keys(graph).filter((f) => TIERS[f] === tier);
        lines.push(
            `### Tier ${tier}: ${name}`,
            '',
            '| File | What it holds | Exports | Imports |',
            '|---|---|---|---|',
        );
        for (const f of files) {
            const { summary, exports, imports, external } = graph[f];
            const deps = [...imports, ...external];
            lines.push(`| \`${f}\` | ${summary} | ${code(exports) || '—'} | ${code(deps) || '—'} |`);
        }
        lines.push('');
    });
    lines.push(END);
    return lines.join('\n');
}

function withMap(text, map) {
    const a = text.indexOf(BEGIN);
    const b = text.indexOf(END);
    if (a < 0 || b < a) throw new Error(`${README} lacks the module map markers`);
    return text.slice(0, a) + map + text.slice(b + END.length);
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const text = readFileSync(README, 'utf8');
    const next = withMap(text, moduleMap());
    if (process.argv.includes('--write')) {
        writeFileSync(README, next);
    } else if (next !== text) {
        console.error('engine/README.md: the module map is out of date; run node tools/engine/module-map.mjs --write');
        process.exit(1);
    }
}
