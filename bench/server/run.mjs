// Throughput and latency of veloxa-serve against Debian's nginx, side by side on loopback, for
// a song-sized (~1.4 MB) and a small (~2 KB) file of the site. Writes bench/server/README.md.
//
//   node bench/server/run.mjs [--serve build/veloxa-serve] [--site build/site]
//                             [--duration 5s] [--rounds 3]
//
// The two files are the ones in the site tree closest to those sizes; nginx serves copies of
// them from a temporary root with its own temporary config, one worker process, like our one
// serving thread. Each round runs wrk against both servers in turn; the median round counts.
// The results replace the text between the two result markers of README.md.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync, chmodSync, readFileSync } from 'node:fs';
import { tmpdir, cpus, totalmem, loadavg } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const root = join(dirname(new URL(import.meta.url).pathname), '../..');
const { values: opts } = parseArgs({
    options: {
        serve: { type: 'string', default: join(root, 'build/veloxa-serve') },
        site: { type: 'string', default: join(root, 'build/site') },
        duration: { type: 'string', default: '5s' },
        rounds: { type: 'string', default: '3' },
        threads: { type: 'string', default: '2' },
        connections: { type: 'string', default: '32' },
    },
});
const OURS_PORT = 48731;
const NGINX_PORT = 48732;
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

function nginxConfig(prefix, docRoot) {
    return `worker_processes 1;
daemon off;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
events { worker_connections 1024; }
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
    listen 127.0.0.1:${NGINX_PORT};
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

const UNITS_US = { us: 1, ms: 1e3, s: 1e6 };
function micros(text) {
    const [, value, unit] = text.match(/^([\d.]+)(us|ms|s)$/);
    return Number(value) * UNITS_US[unit];
}

function runWrk(url) {
    const out = execFileSync('wrk', [
        `-t${opts.threads}`,
        `-c${opts.connections}`,
        `-d${opts.duration}`,
        '--latency',
        url,
    ]).toString();
    const field = (re) => out.match(re)?.[1];
    const errors = out.match(/Non-2xx or 3xx responses: (\d+)/) || out.match(/Socket errors: .*/);
    if (errors) throw new Error(`wrk reported errors for ${url}:\n${out}`);
    return {
        rps: Number(field(/Requests\/sec:\s+([\d.]+)/)),
        p50: micros(field(/\s50%\s+(\S+)/)),
        p99: micros(field(/\s99%\s+(\S+)/)),
    };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
    const files = listFiles(opts.site);
    const picked = TARGETS.map((t) => ({ ...t, ...closestFile(files, t.bytes) }));
    const prefix = mkdtempSync(join(tmpdir(), 'veloxa-bench-'));
    const docRoot = join(prefix, 'root');
    for (const p of picked) cpSync(p.file, join(docRoot, relative(opts.site, p.file)));
    chmodSync(prefix, 0o755); // nginx's worker runs as an unprivileged user
    writeFileSync(join(prefix, 'nginx.conf'), nginxConfig(prefix, docRoot));

    const ours = spawn(opts.serve, [String(OURS_PORT)], { stdio: ['ignore', 'pipe', 'inherit'] });
    const nginx = spawn('nginx', ['-p', prefix, '-c', join(prefix, 'nginx.conf'), '-e', join(prefix, 'error.log')], {
        stdio: 'inherit',
    });
    try {
        await Promise.all([waitForPort(OURS_PORT), waitForPort(NGINX_PORT)]);
        const rows = [];
        for (const p of picked) {
            const path = '/' + relative(opts.site, p.file);
            const runs = { ours: [], nginx: [] };
            for (let round = 0; round < Number(opts.rounds); round++) {
                runs.ours.push(runWrk(`http://127.0.0.1:${OURS_PORT}${path}`));
                runs.nginx.push(runWrk(`http://127.0.0.1:${NGINX_PORT}${path}`));
            }
            const pick = (side, key) => median(runs[side].map((r) => r[key]));
            rows.push({
                ...p,
                path,
                ours: ['rps', 'p50', 'p99'].map((k) => pick('ours', k)),
                nginx: ['rps', 'p50', 'p99'].map((k) => pick('nginx', k)),
            });
        }
        writeReport(rows);
    } finally {
        ours.kill('SIGTERM');
        nginx.kill('SIGQUIT');
        await sleep(300);
        rmSync(prefix, { recursive: true, force: true });
    }
}

const MARK_START = '<!-- results: written by run.mjs -->';
const MARK_END = '<!-- end of results -->';

function writeReport(rows) {
    const fmt = (x, digits = 0) => x.toFixed(digits);
    const machine = `${cpus()[0].model}, ${cpus().length} cores, ${Math.round(totalmem() / 2 ** 30)} GB (load average ${loadavg()[0].toFixed(1)} at the end, from other work)`;
    const command = `node bench/server/run.mjs --serve ${opts.serve} --site ${opts.site} --duration ${opts.duration} --rounds ${opts.rounds}`;
    const nginxVersion = spawnSync('nginx', ['-v']).stderr.toString().trim();
    const table = rows.map(
        (r) =>
            `| ${r.label} (${r.size} bytes) | ${fmt(r.ours[0])} / ${fmt(r.nginx[0])} | ${fmt(r.ours[0] / r.nginx[0], 2)} | ${fmt(r.ours[1])} / ${fmt(r.nginx[1])} | ${fmt(r.ours[1] / r.nginx[1], 2)} | ${fmt(r.ours[2])} / ${fmt(r.nginx[2])} | ${fmt(r.ours[2] / r.nginx[2], 2)} |`,
    );
    const results = `${MARK_START}
Run ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${machine}; ${nginxVersion};
wrk ${opts.threads} threads, ${opts.connections} connections, ${opts.duration} per run, median of ${opts.rounds} rounds.

Command: \`${command}\`

| File | req/s ours / nginx | ratio | p50 µs ours / nginx | ratio | p99 µs ours / nginx | ratio |
|---|---|---|---|---|---|---|
${table.join('\n')}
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
