// Workshop edits on a million-note chart, this engine beside an earlier revision's: time per
// press (place or delete, with undo step, info line and hit test; no canvas here) and the heap
// the undo history holds after 80 presses.
//
//   node --expose-gc bench/workshop/run.mjs [revision]     (default revision: 4dc2eee)
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { installDom, installStorage } from '../../tests/engine/fakes.mjs';
import { CHARTS } from '../../tests/fixtures/hostile.mjs';

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const before = process.argv[2] || '4dc2eee';
const PRESSES = 80;

// The engine folder of a revision, unpacked beside the current one.
function engineAt(rev) {
    const dir = mkdtempSync(join(tmpdir(), 'veloxa-engine-'));
    execFileSync('sh', ['-c', `git -C "${REPO}" archive "${rev}" engine | tar -x -C "${dir}"`]);
    return join(dir, 'engine');
}

const heapMB = () => {
    globalThis.gc();
    const m = process.memoryUsage();
    return (m.heapUsed + m.arrayBuffers) / 2 ** 20;
};

async function measure(engine) {
    const url = (p) => pathToFileURL(join(engine, p)).href;
    const { S } = await import(url('core/state.js'));
    const { WS, wsClearAll } = await import(url('workshop/state.js'));
    const { wsImportText } = await import(url('workshop/files.js'));
    const { wsPress, wsEndDrag } = await import(url('workshop/editing.js'));
    wsClearAll();
    S.mode = 'workshop';
    wsImportText(CHARTS['million.json']());
    const geo = { w: 900, h: 400, laneX: 70, laneW: 197.5, laneR: 860, judgeY: 324 };
    WS.dur = 3600;
    const heap0 = heapMB();
    const times = [];
    for (let i = 0; i < PRESSES; i++) {
        WS.t = 100 + i;
        const t0 = performance.now();
        wsPress(geo, 90 + (i & 3) * 197.5, 100);
        wsEndDrag();
        times.push(performance.now() - t0);
    }
    const heap = heapMB() - heap0;
    times.sort((a, b) => a - b);
    const result = { median: times[PRESSES >> 1], p90: times[Math.floor(PRESSES * 0.9)], heap };
    wsClearAll();
    return result;
}

installDom(['wsHint', 'wsInfo', 'wsConfirm', 'wsLeave', 'wsAudioBtn', 'wsBpm', 'wsOff', 'wsSnap']);
installStorage();
const rows = [
    [`${before}`, await measure(engineAt(before))],
    ['this tree', await measure(join(REPO, 'engine'))],
];
for (const [name, r] of rows) {
    console.log(
        `${name.padEnd(10)} press median ${r.median.toFixed(1)} ms, p90 ${r.p90.toFixed(1)} ms; ` +
            `heap after ${PRESSES} presses +${r.heap.toFixed(1)} MB`,
    );
}
const [a, b] = rows.map((r) => r[1]);
console.log(
    `ratio this/${before}: press median ${(b.median / a.median).toFixed(4)}, heap ${(b.heap / a.heap).toFixed(4)}`,
);
