// veloxa-serve against Debian's nginx, side by side on loopback. Writes bench/server/README.md.
//
//   node bench/server/run.mjs [--serve build/veloxa-serve] [--site build/site]
//                             [--duration 4s] [--rounds 1] [--probes 40]
//
// Two measures, each taken on both servers in turn:
//   1. wrk at 1, 32, 256 and 1000 connections for a song-sized (~1.4 MB) and a small (~2 KB)
//      file of the site: requests per second and the 99th percentile latency;
//   2. a fresh connection under load (flood.mjs): while 1000 clients download songs, new
//      connections ask for the small file one at a time and are timed.
// nginx serves copies of the two files from a temporary root with its own temporary config,
// with as many worker processes as veloxa-serve has serving threads. Run it inside a private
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

// Resolves to veloxa-serve's banner line, which says how many threads serve connections.
function startOurs() {
    const child = spawn(opts.serve, [String(OURS_PORT)], { stdio: ['ignore', 'pipe', 'inherit'] });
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

function runWrk(url, connections) {
    const threads = Math.min(4, connections);
    const out = execFileSync('wrk', [
        `-t${threads}`,
        `-c${connections}`,
        `-d${opts.duration}`,
        '--timeout',
        '10s',
        '--latency',
        url,
    ]).toString();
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

async function main() {
    const files = listFiles(opts.site);
    const picked = TARGETS.map((t) => ({ ...t, ...closestFile(files, t.bytes) })).map((p) => ({
        ...p,
        path: '/' + relative(opts.site, p.file),
    }));
    const prefix = mkdtempSync(join(tmpdir(), 'veloxa-bench-'));
    const docRoot = join(prefix, 'root');
    for (const p of picked) cpSync(p.file, join(docRoot, p.path));
    chmodSync(prefix, 0o755); // nginx's workers run as an unprivileged user

    const ours = startOurs();
    const banner = await ours.banner;
    const workers = Number(banner.match(/(\d+) serving threads/)[1]);
    writeFileSync(join(prefix, 'nginx.conf'), nginxConfig(prefix, docRoot, workers));
    const nginx = spawn('nginx', ['-p', prefix, '-c', join(prefix, 'nginx.conf'), '-e', join(prefix, 'error.log')], {
        stdio: 'inherit',
    });
    const servers = { ours: OURS_PORT, nginx: NGINX_PORT };
    try {
        await Promise.all([waitForPort(OURS_PORT), waitForPort(NGINX_PORT)]);
        const rows = [];
        for (const p of picked) {
            for (const connections of CONNECTIONS) {
                const runs = { ours: [], nginx: [] };
                for (let round = 0; round < Number(opts.rounds); round++)
                    for (const [side, port] of Object.entries(servers))
                        runs[side].push(runWrk(`http://127.0.0.1:${port}${p.path}`, connections));
                const pick = (side) => ({
                    rps: median(runs[side].map((r) => r.rps)),
                    p99: median(runs[side].map((r) => r.p99)),
                    errors: runs[side].reduce((sum, r) => sum + r.errors, 0),
                });
                rows.push({ ...p, connections, ours: pick('ours'), nginx: pick('nginx') });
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
        writeReport({ rows, floods, workers, picked });
    } finally {
        ours.child.kill('SIGTERM');
        nginx.kill('SIGQUIT');
        await sleep(300);
        rmSync(prefix, { recursive: true, force: true });
    }
}

const MARK_START = '<!-- results: written by run.mjs -->';
const MARK_END = '<!-- end of results -->';

function writeReport({ rows, floods, workers, picked }) {
    const fmt = (x, digits = 0) => (Number.isFinite(x) ? x.toFixed(digits) : '–');
    const machine = `${cpus()[0].model}, ${cpus().length} cores, ${Math.round(totalmem() / 2 ** 30)} GB (load average ${loadavg()[0].toFixed(1)} at the end, from other work)`;
    const command = `node bench/server/run.mjs --serve ${opts.serve} --site ${opts.site} --duration ${opts.duration} --rounds ${opts.rounds} --probes ${opts.probes}`;
    const nginxVersion = spawnSync('nginx', ['-v']).stderr.toString().trim();
    const table = rows.map((r) => {
        const errors = r.ours.errors || r.nginx.errors ? ` ${r.ours.errors} / ${r.nginx.errors}` : ' 0';
        return `| ${r.label} | ${r.connections} | ${fmt(r.ours.rps)} / ${fmt(r.nginx.rps)} | ${fmt(r.ours.rps / r.nginx.rps, 2)} | ${fmt(r.ours.p99 / 1000, 1)} / ${fmt(r.nginx.p99 / 1000, 1)} | ${fmt(r.ours.p99 / r.nginx.p99, 2)} |${errors} |`;
    });
    const floodRow = (side) => {
        const f = floods[side];
        return `| ${side} | ${fmt(f.median, 1)} | ${fmt(f.p90, 1)} | ${fmt(f.max, 1)} | ${f.failures} | ${f.floodMBps ?? '–'} |`;
    };
    const results = `${MARK_START}
Run ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${machine}; ${nginxVersion}, ${workers} worker processes beside ${workers} serving threads of ours.

Command: \`${command}\`

Files: song ${picked[0].path} (${picked[0].size} bytes), small ${picked[1].path} (${picked[1].size} bytes).
wrk with min(4, connections) threads, ${opts.duration} per run, median of ${opts.rounds} round(s); a ratio is ours / nginx.

| File | Connections | req/s ours / nginx | ratio | p99 ms ours / nginx | ratio | errors ours / nginx |
|---|---|---|---|---|---|---|
${table.join('\n')}

A new connection while ${FLOOD_CLIENTS} clients download the song file (${opts.probes} probes, 100 ms apart, the first one 0.3 s after the flood starts), from connect() to the last byte of the small file, in ms:

| Server | median | 90th percentile | max | failed probes | flood throughput (wrk) |
|---|---|---|---|---|---|
${floodRow('ours')}
${floodRow('nginx')}
${MARK_END}`;
    const readme = join(root, 'bench/server/README.md');
    const text = readFileSync(readme, 'utf8');
    const start = text.indexOf(MARK_START);
    const end = text.indexOf(MARK_END);
    if (start < 0 || end < start) throw new Error('README.md has lost its result markers');
    writeFileSync(readme, text.slice(0, start) + results + text.slice(end + MARK_END.length));
    console.log(results);
}

await main();
