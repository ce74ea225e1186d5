// The engine's import graph, read from the import statements of engine/**/*.js.
import { readdirSync, readFileSync } from 'node:fs';
import { join, dirname, normalize, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ENGINE_DIR = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'engine');

// Static imports and re-exports: `import … from '…'`, `import '…'`, `export … from '…'`.
const IMPORT = /^\s*(?:import|export)\s+(?:[^'"]*?\sfrom\s+)?['"]([^'"]+)['"]/gm;
const EXPORT = /^export\s+(?:async\s+)?(?:function\*?|const|let|var)\s+([A-Za-z_$][\w$]*)/gm;

function jsFiles(dir, base = dir) {
    return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
        const p = join(dir, e.name);
        if (e.isDirectory()) return jsFiles(p, base);
        return e.name.endsWith('.js') ? [relative(base, p).split('\\').join('/')] : [];
    });
}

// Comments are dropped first so an example in a comment is not an edge.
const stripComments = (src) => src.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');

// { file → { imports: [file], external: [specifier], exports: [name], summary } }
export function readGraph(dir = ENGINE_DIR) {
    const graph = {};
    for (const file of jsFiles(dir).sort()) {
        const raw = readFileSync(join(dir, file), 'utf8');
        const src = stripComments(raw);
        const imports = [];
        const external = [];
        for (const [, target] of src.matchAll(IMPORT)) {
            if (target.startsWith('.'))
                imports.push(
                    normalize(join(dirname(file), target))
                        .split('\\')
                        .join('/'),
                );
            else external.push(target);
        }
        const exports = [...src.matchAll(EXPORT)].map((m) => m[1]);
        const summary = /^\/\/ (.*)$/m.exec(raw)?.[1] ?? '';
        graph[file] = { imports, external, exports, summary };
    }
    return graph;
}

// Every cycle found by a depth-first walk, each as the list of files around it.
export function findCycles(graph) {
    const cycles = [];
    const state = {};
    const stack = [];
    const visit = (f) => {
        state[f] = 'open';
        stack.push(f);
        for (const g of graph[f]?.imports ?? []) {
            if (state[g] === 'open') cycles.push([...stack.slice(stack.indexOf(g)), g]);
            else if (!state[g]) visit(g);
        }
        stack.pop();
        state[f] = 'done';
    };
    for (const f of Object.keys(graph)) if (!state[f]) visit(f);
    return cycles;
}
