// How long a fresh connection waits while the server is busy: wrk keeps `clients` connections
// downloading a song file, and meanwhile a probe opens one new connection at a time, asks for a
// small file and times it from connect() to the last byte of the answer (the accept, the header
// read, the handler and the write). Node's own loop does nothing else, so its clock is good to
// well under a millisecond.
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const PROBE_TIMEOUT_MS = 30_000;

// One GET on a new connection; resolves to the milliseconds it took, or rejects.
function probeOnce(port, path) {
    return new Promise((resolve, reject) => {
        const started = performance.now();
        const socket = connect(port, '127.0.0.1');
        const chunks = [];
        socket.setTimeout(PROBE_TIMEOUT_MS, () => socket.destroy(new Error('probe timed out')));
        socket.on('connect', () =>
            socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`),
        );
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.on('error', reject);
        socket.on('end', () => {
            const ms = performance.now() - started;
            const reply = Buffer.concat(chunks).toString('latin1');
            const headEnd = reply.indexOf('\r\n\r\n');
            const length = Number(reply.match(/\r\ncontent-length: *(\d+)/i)?.[1]);
            if (!reply.startsWith('HTTP/1.1 200') || reply.length - headEnd - 4 !== length)
                reject(new Error(`bad probe reply: ${reply.slice(0, 80)}`));
            else resolve(ms);
        });
    });
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

// Runs the flood and the probes; returns the probe times (ms, sorted) and wrk's own figures.
export async function acceptUnderLoad({
    port,
    songPath,
    smallPath,
    clients = 1000,
    probes = 40,
    rampMs = 300,
    gapMs = 100,
}) {
    const seconds = Math.ceil((rampMs + probes * (gapMs + 50)) / 1000) + 2;
    const wrk = spawn(
        'wrk',
        ['-t4', `-c${clients}`, `-d${seconds}s`, '--timeout', '30s', `http://127.0.0.1:${port}${songPath}`],
        { stdio: ['ignore', 'pipe', 'inherit'] },
    );
    let wrkOut = '';
    wrk.stdout.on('data', (chunk) => {
        wrkOut += chunk;
    });
    const wrkDone = new Promise((resolve) => wrk.on('close', resolve));
    await sleep(rampMs);
    const times = [];
    let failures = 0;
    for (let i = 0; i < probes; i++) {
        try {
            times.push(await probeOnce(port, smallPath));
        } catch {
            failures++;
        }
        await sleep(gapMs);
    }
    await wrkDone;
    const inOrder = [...times];
    times.sort((a, b) => a - b);
    return {
        times,
        inOrder,
        failures,
        median: percentile(times, 0.5),
        p90: percentile(times, 0.9),
        max: times.at(-1),
        floodRps: Number(wrkOut.match(/Requests\/sec:\s+([\d.]+)/)?.[1]),
        floodMBps: wrkOut.match(/Transfer\/sec:\s+(\S+)/)?.[1],
    };
}
