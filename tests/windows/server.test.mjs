// The Windows test server under Wine answers as the Linux one does, byte for byte, and the
// browser tests of navigation, boot and song files pass against it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import { cleanupList, tempDir, startProgram, waitFor, repoRoot } from '../host/x11.mjs';
import { skipReason, startWine, serveExe, serveWrapper } from './wine.mjs';

const skip = await skipReason();
const linuxServe = join(repoRoot, 'build', 'veloxa-serve');
const site = join(repoRoot, 'build', 'site', 'app');
const HUB = 'app_17knc8yw5v7';
const PACK = 'app_17kncpv7haq';

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

async function listening(program, port) {
    await waitFor(`a server on ${port}`, () => program.output.stdout.includes('listening on'), 30000);
}

// The whole response to one raw request, as bytes.
function exchange(port, request) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        const socket = net.connect(port, '127.0.0.1', () => socket.end(request));
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.once('error', reject);
        socket.once('close', () => resolve(Buffer.concat(chunks)));
    });
}

const song = readdirSync(join(site, PACK, 'audio'))[0];
const font = readdirSync(join(site, '_shared', 'fonts'))[0];
const get = (path) => `GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;
const requests = [
    get(`/app/${HUB}/`),
    get(`/app/${PACK}/`),
    get(`/app/${PACK}/audio/${song}`),
    get(`/app/${HUB}/end/skeai.mp3`),
    get('/app/_shared/fonts.css'),
    get(`/app/_shared/fonts/${font}`),
    get('/'),
    get('//'),
    get(`/app/${PACK}?x=1`),
    get('/app'),
    get('/app/'),
    get('/APP/app_17knc8yw5v7/'),
    get(`/app/${HUB}/index.html/`),
    get(`/app/${HUB}/../app_17knkhdw4f8/`),
    get('/../../etc/passwd'),
    get('/%2e%2e/%2e%2e/windows/win.ini'),
    get('/app/..%5c..%5cwindows%5cwin.ini'),
    get('/app/_shared/fonts.css\\..\\..\\x'),
    `HEAD /app/${HUB}/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`,
    `POST /app/${HUB}/end/skeai.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello`,
    `GET /app/${HUB}/ HTTP/1.0\r\n\r\n`,
    'NOT HTTP AT ALL\r\n\r\n',
];

test('the Windows server answers a table of requests byte for byte as the Linux one', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const wine = await startWine(cleanup);
        const [linuxPort, windowsPort] = [await freePort(), await freePort()];
        const linux = startProgram(cleanup, linuxServe, { args: [String(linuxPort)], env: process.env });
        const windows = wine.start(serveExe, [String(windowsPort)]);
        await Promise.all([listening(linux, linuxPort), listening(windows, windowsPort)]);
        for (const request of requests) {
            const [expected, got] = await Promise.all([exchange(linuxPort, request), exchange(windowsPort, request)]);
            assert.ok(expected.length > 0, `the Linux server answers ${JSON.stringify(request)}`);
            assert.ok(
                got.equals(expected),
                `${JSON.stringify(request)}: ${got.length} bytes, not ${expected.length}; ` +
                    `head ${JSON.stringify(got.subarray(0, 200).toString('latin1'))}`,
            );
        }
    } finally {
        await cleanup.run();
    }
});

test('the browser tests of navigation, boot and song files pass against the Windows server', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const wine = await startWine(cleanup);
        const wrapper = serveWrapper(tempDir(cleanup, 'veloxa-serve-wine-'), wine);
        const files = ['navigation', 'boot', 'song-files'].map((name) =>
            join(repoRoot, 'tests', 'e2e', `${name}.test.mjs`),
        );
        // A run of its own, not a part of this one (node:test marks its children so).
        const env = { ...process.env, VELOXA_SERVE: wrapper };
        delete env.NODE_TEST_CONTEXT;
        const suite = spawn(process.execPath, ['--test', '--test-concurrency=1', ...files], {
            env,
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        let said = '';
        suite.stdout.on('data', (chunk) => (said += chunk));
        suite.stderr.on('data', (chunk) => (said += chunk));
        const code = await new Promise((resolve) => suite.once('exit', resolve));
        assert.equal(code, 0, said.slice(-4000));
        assert.match(said, /# fail 0/);
        assert.doesNotMatch(said, /# pass 0\b/);
    } finally {
        await cleanup.run();
    }
});
