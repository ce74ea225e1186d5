// The engine's real import graph: no cycle, no import up a tier.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readGraph, findCycles } from '../../tools/engine/graph.mjs';
import { TIERS, edgeProblem } from '../../tools/engine/tiers.mjs';

const graph = readGraph();

function problems(g) {
    const found = [];
    for (const [from, { imports }] of Object.entries(g)) {
        if (TIERS[from] === undefined) found.push(`${from} has no tier`);
        for (const to of imports) {
            const p = edgeProblem(from, to);
            if (p && !p.startsWith(`${from} has no tier`)) found.push(p);
        }
    }
    return found;
}

test('the engine has no import cycle', () => {
    assert.deepEqual(
        findCycles(graph).map((c) => c.join(' -> ')),
        [],
    );
});

test('every module has a tier and imports only its own tier or below', () => {
    assert.deepEqual(problems(graph), []);
    assert.deepEqual(
        Object.keys(TIERS).filter((f) => !graph[f]),
        [],
        'tiers of files that are gone',
    );
});

test('the checks name the offending edge', () => {
    const dir = mkdtempSync(join(tmpdir(), 'engine-graph-'));
    const write = (file, text) => {
        mkdirSync(join(dir, file, '..'), { recursive: true });
        writeFileSync(join(dir, file), text);
    };
    write('core/state.js', "import { x } from './run.js';\n// import { y } from './flow.js';\n");
    write('core/run.js', "import { S } from './state.js';\nexport const x = 1;\n");
    write('audio/hits.js', "export { S } from '../core/state.js';\nimport '../presentation/layout.js';\n");
    write('presentation/layout.js', '');
    write('library/select.js', "import { openSettings } from '../core/settings-screen.js';\n");
    write('core/settings-screen.js', '');
    const g = readGraph(dir);
    assert.deepEqual(findCycles(g), [['core/state.js', 'core/run.js', 'core/state.js']]);
    assert.deepEqual(g['core/state.js'].imports, ['core/run.js'], 'a commented import is no edge');
    assert.deepEqual(g['core/run.js'].exports, ['x']);
    assert.deepEqual(problems(g), [
        'audio/hits.js imports presentation/layout.js: audio and presentation',
        'core/state.js (leaves) imports core/run.js (rules), a higher tier',
        "library/select.js imports core/settings-screen.js, another folder's screen",
    ]);
});
