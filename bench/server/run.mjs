// veloxa-serve against Debian's nginx, side by side on loopback. Writes bench/server/README.md.
//
//   node bench/server/run.mjs [--serve build/veloxa-serve] [--site build/site]
//                             [--duration 4s] [--rounds 1] [--probes 40] [--one-core-only]
//
// Three measures, each taken on both servers in turn:
//   1. wrk at 1, 32, 256 and 1000 connections for a song-sized (~1.4 MB) and a small (~2 KB)
//      file of the site: requests per second and the 99th percentile latency;
//   2. a fresh connection under load (flood.mjs): while 1000 clients download songs, new
//      connections ask for the small file one at a time and are timed;
//   3. one core: both servers pinned to CPU 0 (`taskset -c 0`; ours then starts one serving
//      thread, nginx gets one worker), wrk on other CPUs at 32 connections for the hub page and
//      the file closest to 4 KB. --one-core-only takes this measure alone.
// nginx serves copies of the files from a temporary root with its own temporary config, with
// as many worker processes as veloxa-serve has serving threads. Run it inside a private
// network namespace so the ports are free:  unshare -n sh -c 'ip link set lo up && node …'
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { chmodSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir, totalmem } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { parseArgs } from 'node:util';
import { acceptUnderLoad } from './flood.mjs';

const root = join(dirname(new URL(import.meta.url).pathname), '../..');
const { values: opts } = parseArgs({
    options: {
        serve: { type: 'string', default: join(root, 'build/veloxa-serve') },
        site: { type: 'string', default: join(root, 'build/site') },
        duration: { type: 'string', default: '4s' },
        rounds: { type: 'string', default: '1' },
        probes: { type: 'string', default: '40' },
        'one-core-only': { type: 'boolean', default: false },
    },
});
const OURS_PORT = 48731;
const NGINX_PORT = 48732;
const CONNECTIONS = [1, 32, 256, 1000];
const FLOOD_CLIENTS = 1000;
const TARGETS = [
    { label: 'song file', bytes: 1.4e6 },
    { label: 'small file', bytes: 2048 },
];
const ONE_CORE = {
    cpu: '0',
    wrkCpus: '1-4',
    connections: 32,
    hubPage: 'app/app_17knc8yw5v7/index.html',
    smallBytes: 4096,
};

function listFiles(dir) {
    return readdirSync(dir, { withFileTypes: true, recursive: true })
        .filter((e) => e.isFile())
        .map((e) => join(e.parentPath ?? e.path, e.name));
}

function closestFile(files, bytes) {
    let best = null;
    for (const file of files) {
        const size = statSync(file).size;
        if (!best || Math.abs(size - bytes) < Math.abs(best.size - bytes)) best = { file, size };
    }
    return best;
}

function nginxConfig(prefix, docRoot, workers) {
    return `worker_processes ${workers};
daemon off;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
worker_rlimit_nofile 8192;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path ${prefix}/body;
  proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi;
  uwsgi_temp_path ${prefix}/uwsgi;
  scgi_temp_path ${prefix}/scgi;
  types { audio/mpeg mp3; text/html html; text/css css; font/woff2 woff2; }
  server {
    listen 127.0.0.1:${NGINX_PORT} backlog=4096;
    root ${docRoot};
    add_header Cache-Control no-cache;
    add_header Access-Control-Allow-Origin *;
  }
}
`;
}

async function waitForPort(port) {
    for (let i = 0; i < 100; i++) {
        try {
            execFileSync('curl', ['-s', '-o', '/dev/null', `http://127.0.0.1:${port}/`]);
            return;
        } catch {
            await sleep(50);
        }
    }
    throw new Error(`nothing answers on port ${port}`);
}

// A command line run on the given CPUs only (all when none are given).
const pinned = (cpus, program, args) => (cpus ? ['taskset', ['-c', cpus, program, ...args]] : [program, args]);

// Resolves to veloxa-serve's banner line, which says how many threads serve connections.
function startOurs(cpus) {
    const child = spawn(...pinned(cpus, opts.serve, [String(OURS_PORT)]), { stdio: ['ignore', 'pipe', 'inherit'] });
    const banner = new Promise((resolve, reject) => {
        child.stdout.once('data', (chunk) => resolve(chunk.toString()));
        child.once('exit', () => reject(new Error('veloxa-serve ended')));
    });
    return { child, banner };
}

const UNITS_US = { us: 1, ms: 1e3, s: 1e6 };
function micros(text) {
    const [, value, unit] = text.match(/^([\d.]+)(us|ms|s)$/);
    return Number(value) * UNITS_US[unit];
}

function runWrk(url, connections, cpus = undefined) {
    const threads = Math.min(4, connections);
    const out = execFileSync(
        ...pinned(cpus, 'wrk', [
            `-t${threads}`,
            `-c${connections}`,
            `-d${opts.duration}`,
            '--timeout',
            '10s',
            '--latency',
            url,
        ]),
    ).toString();
    const field = (re) => out.match(re)?.[1];
    const socketErrors = out.match(/Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)/);
    const non2xx = Number(field(/Non-2xx or 3xx responses: (\d+)/) ?? 0);
    return {
        rps: Number(field(/Requests\/sec:\s+([\d.]+)/)),
        p99: micros(field(/\s99%\s+(\S+)/)),
        errors:
            non2xx +
            (socketErrors
                ? socketErrors
                      .slice(1)
                      .map(Number)
                      .reduce((a, b) => a + b)
                : 0),
    };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const sitePath = (file) => '/' + relative(opts.site, file);

// Both servers, ours on OURS_PORT and nginx on NGINX_PORT, the files of `picked` copied into
// nginx's root, on `cpus` when given; `measure(servers, workers)` runs while they are up.
async function withServers(picked, cpus, measure) {
    const prefix = mkdtempSync(join(tmpdir(), 'veloxa-bench-'));
    const docRoot = join(prefix, 'root');
    for (const p of picked) cpSync(p.file, join(docRoot, sitePath(p.file)));
    chmodSync(prefix, 0o755); // nginx's workers run as an unprivileged user

    const ours = startOurs(cpus);
    const banner = await ours.banner;
    const workers = Number(banner.match(/(\d+) serving threads/)[1]);
    writeFileSync(join(prefix, 'nginx.conf'), nginxConfig(prefix, docRoot, workers));
    const nginx = spawn(
        ...pinned(cpus, 'nginx', ['-p', prefix, '-c', join(prefix, 'nginx.conf'), '-e', join(prefix, 'error.log')]),
        { stdio: 'inherit' },
    );
    try {
        await Promise.all([waitForPort(OURS_PORT), waitForPort(NGINX_PORT)]);
        return await measure({ ours: OURS_PORT, nginx: NGINX_PORT }, workers);
    } finally {
        ours.child.kill('SIGTERM');
        nginx.kill('SIGQUIT');
        await sleep(300);
        rmSync(prefix, { recursive: true, force: true });
    }
}

// wrk on both servers in turn, `rounds` times; the median of each side's figures.
function compare(servers, path, connections, wrkCpus = undefined) {
    const runs = { ours: [], nginx: [] };
    for (let round = 0; round < Number(opts.rounds); round++)
        for (const [side, port] of Object.entries(servers))
            runs[side].push(runWrk(`http://127.0.0.1:${port}${path}`, connections, wrkCpus));
    const pick = (side) => ({
        rps: median(runs[side].map((r) => r.rps)),
        p99: median(runs[side].map((r) => r.p99)),
        errors: runs[side].reduce((sum, r) => sum + r.errors, 0),
    });
    return { ours: pick('ours'), nginx: pick('nginx') };
}

async function oneCore(files) {
    const hub = join(opts.site, ONE_CORE.hubPage);
    const picked = [
        // By its folder, as the window asks for it (nginx's index rule serves the same file).
        { label: 'hub page', file: hub, size: statSync(hub).size, path: sitePath(dirname(hub)) + '/' },
        { label: 'small file', ...closestFile(files, ONE_CORE.smallBytes) },
    ].map((p) => ({ path: sitePath(p.file), ...p }));
    return withServers(picked, ONE_CORE.cpu, async (servers, workers) => {
        const rows = picked.map((p) => {
            const row = {
                ...p,
                connections: ONE_CORE.connections,
                ...compare(servers, p.path, ONE_CORE.connections, ONE_CORE.wrkCpus),
            };
            console.log('one core', p.label, JSON.stringify(row.ours), JSON.stringify(row.nginx));
            return row;
        });
        return { rows, workers };
    });
}

async function allCores(files) {
    const picked = TARGETS.map((t) => ({ ...t, ...closestFile(files, t.bytes) })).map((p) => ({
        ...p,
        path: sitePath(p.file),
    }));
    return withServers(picked, undefined, async (servers, workers) => {
        const rows = [];
        for (const p of picked) {
            for (const connections of CONNECTIONS) {
                rows.push({ ...p, connections, ...compare(servers, p.path, connections) });
                console.log(p.label, connections, JSON.stringify(rows.at(-1).ours), JSON.stringify(rows.at(-1).nginx));
            }
        }
        const floods = {};
        for (const [side, port] of Object.entries(servers)) {
            floods[side] = await acceptUnderLoad({
                port,
                songPath: picked[0].path,
                smallPath: picked[1].path,
                clients: FLOOD_CLIENTS,
                probes: Number(opts.probes),
            });
            console.log('flood', side, JSON.stringify({ ...floods[side], times: undefined, inOrder: undefined }));
        }
        return { rows, floods, workers, picked };
    });
}

async function main() {
    const files = listFiles(opts.site);
    if (!opts['one-core-only']) writeReport(await allCores(files));
    writeOneCoreReport(await oneCore(files));
}

const MARKS = {
    allCores: ['<!-- results: written by run.mjs -->', '<!-- end of results -->'],
    oneCore: ['<!-- one-core results: written by run.mjs -->', '<!-- end of one-core results -->'],
};

const fmt = (x, digits = 0) => (Number.isFinite(x) ? x.toFixed(digits) : '–');

function runLine(workers) {
    const machine = `${cpus()[0].model}, ${cpus().length} cores, ${Math.round(totalmem() / 2 ** 30)} GB (load average ${loadavg()[0].toFixed(1)} at the end, from other work)`;
    const nginxVersion = spawnSync('nginx', ['-v']).stderr.toString().trim();
    return `Run ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${machine}; ${nginxVersion}, ${workers} worker process(es) beside ${workers} serving thread(s) of ours.`;
}

function commandLine() {
    const only = opts['one-core-only'] ? ' --one-core-only' : '';
    return `Command: \`node bench/server/run.mjs --serve ${opts.serve} --site ${opts.site} --duration ${opts.duration} --rounds ${opts.rounds} --probes ${opts.probes}${only}\``;
}

function wrkTable(rows) {
    const lines = rows.map((r) => {
        const errors = r.ours.errors || r.nginx.errors ? ` ${r.ours.errors} / ${r.nginx.errors}` : ' 0';
        return `| ${r.label} | ${r.connections} | ${fmt(r.ours.rps)} / ${fmt(r.nginx.rps)} | ${fmt(r.ours.rps / r.nginx.rps, 2)} | ${fmt(r.ours.p99 / 1000, 1)} / ${fmt(r.nginx.p99 / 1000, 1)} | ${fmt(r.ours.p99 / r.nginx.p99, 2)} |${errors} |`;
    });
    return `| File | Connections | req/s ours / nginx | ratio | p99 ms ours / nginx | ratio | errors ours / nginx |
|---|---|---|---|---|---|---|
${lines.join('\n')}`;
}

// Replaces the text between one pair of markers in the README.
function writeSection([startMark, endMark], body) {
    const readme = join(root, 'bench/server/README.md');
    const text = readFileSync(readme, 'utf8');
    const start = text.indexOf(startMark);
    const end = text.indexOf(endMark);
    if (start < 0 || end < start) throw new Error(`README.md has lost its markers ${startMark}`);
    const section = `${startMark}\n${body}\n${endMark}`;
    writeFileSync(readme, text.slice(0, start) + section + text.slice(end + endMark.length));
    console.log(section);
}

function writeReport({ rows, floods, workers, picked }) {
    const floodRow = (side) => {
        const f = floods[side];
        return `| ${side} | ${fmt(f.median, 1)} | ${fmt(f.p90, 1)} | ${fmt(f.max, 1)} | ${f.failures} | ${f.floodMBps ?? '–'} |`;
    };
    writeSection(
        MARKS.allCores,
        `${runLine(workers)}

${commandLine()}

Files: song ${picked[0].path} (${picked[0].size} bytes), small ${picked[1].path} (${picked[1].size} bytes).
wrk with min(4, connections) threads, ${opts.duration} per run, median of ${opts.rounds} round(s); a ratio is ours / nginx.

${wrkTable(rows)}

A new connection while ${FLOOD_CLIENTS} clients download the song file (${opts.probes} probes, 100 ms apart, the first one 0.3 s after the flood starts), from connect() to the last byte of the small file, in ms:

| Server | median | 90th percentile | max | failed probes | flood throughput (wrk) |
|---|---|---|---|---|---|
${floodRow('ours')}
${floodRow('nginx')}`,
    );
}

function writeOneCoreReport({ rows, workers }) {
    const files = rows.map((r) => `${r.label} ${r.path} (${r.size} bytes)`).join(', ');
    writeSection(
        MARKS.oneCore,
        `${runLine(workers)}

${commandLine()}

Both servers on CPU ${ONE_CORE.cpu} (\`taskset -c ${ONE_CORE.cpu}\`), wrk (4 threads) on CPUs ${ONE_CORE.wrkCpus}. Files: ${files}.
${opts.duration} per run, median of ${opts.rounds} round(s); a ratio is ours / nginx.

${wrkTable(rows)}`,
    );
}

await main();
