import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, waitForBoot } from './harness.mjs';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

// Records, before the engine boots, every connection between audio nodes and every impulse
// response a convolver accepts, so a test can follow a sound's path through the real graph.
function recordGraph() {
    const edges = [];
    const filled = new Map();
    window.__graph = { edges, filled };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (dest, ...rest) {
        edges.push([this, dest]);
        return connect.call(this, dest, ...rest);
    };
    const buffer = Object.getOwnPropertyDescriptor(ConvolverNode.prototype, 'buffer');
    Object.defineProperty(ConvolverNode.prototype, 'buffer', {
        get: buffer.get,
        set(v) {
            buffer.set.call(this, v);
            if (v) filled.set(this, this.buffer);
        },
    });
}

// Page side: for the newest context, whether a hit's reverb send reaches a convolver that holds
// its two-second stereo response, and whether that convolver's return reaches the output.
function hitThroughReverb() {
    const { edges, filled } = window.__graph;
    const from = (node) => edges.filter(([a]) => a === node).map(([, b]) => b);
    const reaches = (node, goal, seen = new Set()) =>
        node === goal || (!seen.has(node) && (seen.add(node), from(node).some((n) => reaches(n, goal, seen))));
    const sends = edges
        .map(([a]) => a)
        .filter((n) => n instanceof GainNode && Math.abs(n.gain.value - 0.08) < 1e-6 && n.context.state !== 'closed');
    const send = sends.at(-1);
    if (!send) return { sent: false };
    const conv = from(from(send)[0]).find((n) => n instanceof ConvolverNode);
    const ir = conv && filled.get(conv);
    return {
        sent: true,
        channels: ir ? ir.numberOfChannels : 0,
        seconds: ir ? Math.round(ir.duration * 100) / 100 : 0,
        rate: ir ? ir.sampleRate === send.context.sampleRate : false,
        heard: Boolean(conv) && reaches(conv, send.context.destination),
    };
}

async function hitAfterOpeningSettings(page) {
    await page.click('#btnSettings');
    // The response is handed over a few frames after the screen opens.
    await page.waitForFunction(() => [...window.__graph.filled.keys()].some((c) => c.context.state !== 'closed'));
    await page.click('.hpick[data-h="phigros"]');
    await page.waitForFunction(() => window.__graph.edges.some(([a]) => a instanceof AudioBufferSourceNode));
    return page.evaluate(hitThroughReverb);
}

test('a hit reaches the filled reverb, in the first context and in the one built after home', async () => {
    const page = await h.newPage();
    await page.addInitScript(recordGraph);
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    const whole = { sent: true, channels: 2, seconds: 2, rate: true, heard: true };
    assert.deepEqual(await hitAfterOpeningSettings(page), whole);

    await page.click('#setBack');
    await page.evaluate(() => window.VELOXAT.goHome());
    await page.evaluate(() => (window.__graph.edges.length = 0));
    assert.deepEqual(await hitAfterOpeningSettings(page), whole, 'the context after a return home');
    assert.deepEqual(page.errors, []);
});
