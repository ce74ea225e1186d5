// Helpers for driving the real host under a private Xvfb: displays, processes, windows.
// Programs are taken from build/ (VELOXA_BUILD_DIR overrides it, e.g. for a private build folder).
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import net from 'node:net';
import { promisify } from 'node:util';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = join(here, '..', '..');
const buildDir = process.env.VELOXA_BUILD_DIR ?? join(repoRoot, 'build');
export const hostBinary = join(buildDir, 'veloxa');
export const probeBinary = join(buildDir, 'veloxa-window-probe');
const closeWindowBinary = join(buildDir, 'veloxa-close-window');
export const PORT = 47821;

export function skipReason(binary) {
    const missing = [binary, closeWindowBinary].filter((path) => !existsSync(path));
    return missing.length ? `not built: ${missing.join(', ')}` : false;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, probe, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await sleep(100);
    }
}

// Everything a test starts, stopped again in reverse order however the test ends.
export function cleanupList() {
    const steps = [];
    return {
        add(step) {
            steps.push(step);
        },
        async run() {
            for (const step of steps.reverse()) {
                try {
                    await step();
                } catch {
                    // keep cleaning up
                }
            }
        },
    };
}

export function tempDir(cleanup, prefix) {
    const dir = mkdtempSync(join(tmpdir(), prefix));
    cleanup.add(() => rmSync(dir, { recursive: true, force: true }));
    return dir;
}

function stopProcess(child) {
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
        child.once('exit', resolve);
        child.kill('SIGKILL');
    });
}

// Starts Xvfb on a display number it picks itself (-displayfd) and resolves to ":N".
// No reset: by default the server resets whenever its last client leaves, and a program that
// connects just then (the host beside a test's polling xdotool) is turned away.
export async function startX(cleanup, { width = 1920, height = 1080 } = {}) {
    const args = ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'];
    const xvfb = spawn('Xvfb', args, { stdio: ['ignore', 'pipe', 'ignore'] });
    cleanup.add(() => stopProcess(xvfb));
    let text = '';
    const number = await new Promise((resolve, reject) => {
        xvfb.stdout.on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(text.trim());
        });
        xvfb.once('exit', () => reject(new Error('Xvfb ended before it was ready')));
    });
    return `:${number}`;
}

// Starts a program with a clean per-test environment; exited resolves to its exit code.
export function startProgram(cleanup, binary, { args = [], env }) {
    const child = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const output = { stdout: '', stderr: '' };
    child.stdout.on('data', (chunk) => (output.stdout += chunk));
    child.stderr.on('data', (chunk) => (output.stderr += chunk));
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(code ?? signal)));
    cleanup.add(() => stopProcess(child));
    return { child, output, exited };
}

// The first visible VELOXA window of a started program; fails at once, with what the program
// said, if it ends first (for instance because something else holds the port).
export function windowOf(display, program) {
    return waitFor('the window', async () => {
        if (program.child.exitCode !== null) {
            throw new Error(`exited with ${program.child.exitCode} before showing a window: ${program.output.stderr}`);
        }
        const [id] = await veloxaWindows(display, program.child.pid);
        return id;
    });
}

export function hostEnv(display, home, extra = {}) {
    const env = { PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: home, ...extra };
    if (display) env.DISPLAY = display;
    for (const [key, value] of Object.entries(env)) if (value === undefined) delete env[key];
    return env;
}

async function xdotool(display, args) {
    try {
        const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: display } });
        return stdout;
    } catch (error) {
        if (error.code === 1) return ''; // search found nothing
        throw error;
    }
}

// A process and all its descendants: the game's window belongs to the browser it started.
export async function processTree(pid) {
    const { stdout } = await run('ps', ['-e', '-o', 'pid=,ppid=']);
    const pairs = stdout
        .split('\n')
        .filter(Boolean)
        .map((line) => line.trim().split(/\s+/).map(Number));
    const tree = [pid];
    for (let i = 0; i < tree.length; i++) for (const [child, parent] of pairs) if (parent === tree[i]) tree.push(child);
    return tree;
}

// Visible top-level windows named exactly VELOXA, optionally only those of one process tree.
export async function veloxaWindows(display, pid) {
    const search = async (extra) =>
        (await xdotool(display, ['search', ...extra, '--all', '--onlyvisible', '--name', '^VELOXA$']))
            .split('\n')
            .filter(Boolean);
    if (!pid) return search([]);
    const found = [];
    for (const member of await processTree(pid)) found.push(...(await search(['--pid', String(member)])));
    return found;
}

// Every mapped window of the display, menus and tool windows included.
export async function visibleWindowCount(display) {
    return (await xdotool(display, ['search', '--onlyvisible', '--name', ''])).split('\n').filter(Boolean).length;
}

export async function geometry(display, id) {
    const { stdout } = await run('xwininfo', ['-id', id], { env: { ...process.env, DISPLAY: display } });
    const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
    return {
        x: field('Absolute upper-left X'),
        y: field('Absolute upper-left Y'),
        width: field('Width'),
        height: field('Height'),
    };
}

// One grab of a box of the screen (ffmpeg's X11 input): a byte a pixel in `gray`, three in `rgb24`.
export async function grabBox(display, { x, y, width, height }, pixelFormat = 'gray') {
    const { stdout } = await run(
        'ffmpeg',
        [
            '-nostdin',
            '-v',
            'error',
            '-f',
            'x11grab',
            '-draw_mouse',
            '0',
            '-video_size',
            `${width}x${height}`,
            '-i',
            `${display}+${Math.max(x, 0)},${Math.max(y, 0)}`,
            '-frames:v',
            '1',
            '-f',
            'rawvideo',
            '-pix_fmt',
            pixelFormat,
            '-',
        ],
        { encoding: 'buffer', maxBuffer: 1 << 26 },
    );
    return stdout;
}

// Distinct grey levels in a grab of the window's area: 1 for a window showing one flat colour,
// many for a drawn page.
export async function windowShades(display, id) {
    return new Set(await grabBox(display, await geometry(display, id))).size;
}

// Grabs a box of the screen at a few frames per second for a while; resolves to each frame's
// mean grey level and its number of distinct grey levels.
export async function recordBox(display, { x, y, width, height }, seconds, fps = 10) {
    const { stdout } = await run(
        'ffmpeg',
        [
            '-nostdin',
            '-v',
            'error',
            '-f',
            'x11grab',
            '-draw_mouse',
            '0',
            '-framerate',
            String(fps),
            '-video_size',
            `${width}x${height}`,
            '-i',
            `${display}+${x},${y}`,
            '-t',
            String(seconds),
            '-f',
            'rawvideo',
            '-pix_fmt',
            'gray',
            '-',
        ],
        { encoding: 'buffer', maxBuffer: 1 << 30 },
    );
    const size = width * height;
    const frames = [];
    for (let at = 0; at + size <= stdout.length; at += size) {
        const frame = stdout.subarray(at, at + size);
        let sum = 0;
        for (const grey of frame) sum += grey;
        frames.push({ mean: sum / size, shades: new Set(frame).size });
    }
    return frames;
}

// Resolves once the window shows a drawn page rather than the view's blank background.
export async function waitForPaint(display, id) {
    await waitFor('the page to be drawn', async () => (await windowShades(display, id)) >= 32);
}

// Visible windows of a process tree, whatever their names (a second browser window, developer
// tools, a task manager).
export async function visibleWindowsOf(display, pid) {
    const found = [];
    for (const member of await processTree(pid)) {
        found.push(
            ...(await xdotool(display, ['search', '--all', '--onlyvisible', '--pid', String(member), '--name', '']))
                .split('\n')
                .filter(Boolean),
        );
    }
    return found;
}

// Processes running on a browser profile folder, by their command lines.
export async function processesOnProfile(profile) {
    const { stdout } = await run('ps', ['-e', '-o', 'pid=,args=']);
    return stdout
        .split('\n')
        .filter((line) => line.includes(`--user-data-dir=${profile}`))
        .map((line) => Number(line.trim().split(/\s+/)[0]));
}

export async function pressKey(display, id, key) {
    await xdotool(display, ['windowfocus', '--sync', id]);
    await xdotool(display, ['key', key]);
}

// Holds a modifier down around a pointer button (Ctrl with the wheel, say).
export async function clickWith(display, id, modifier, button) {
    await xdotool(display, ['windowfocus', '--sync', id]);
    await xdotool(display, ['keydown', modifier]);
    await xdotool(display, ['click', String(button)]);
    await xdotool(display, ['keyup', modifier]);
}

export async function clickAt(display, id, x, y, button = 1) {
    await xdotool(display, ['mousemove', '--sync', '--window', id, String(x), String(y)]);
    await sleep(100); // let the view see the pointer arrive before the press
    await xdotool(display, ['click', String(button)]);
}

export async function closeWindow(display, id) {
    await run(closeWindowBinary, [id], { env: { ...process.env, DISPLAY: display } });
}

export function portAcceptsConnections() {
    return new Promise((resolve) => {
        const socket = net.connect(PORT, '127.0.0.1');
        socket.once('connect', () => {
            socket.destroy();
            resolve(true);
        });
        socket.once('error', () => resolve(false));
    });
}

// Another program holding the port, as the single-instance guard must notice.
export async function holdPort(cleanup) {
    const server = net.createServer((socket) => socket.destroy());
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(PORT, '127.0.0.1', resolve);
    });
    cleanup.add(() => new Promise((resolve) => server.close(resolve)));
    return server;
}

export async function httpStatus(path) {
    const response = await fetch(`http://127.0.0.1:${PORT}${path}`, { redirect: 'manual' });
    await response.arrayBuffer();
    return response.status;
}

// Zombie children of a process: a finished opener nobody reaped.
export async function zombieChildren(pid) {
    try {
        const { stdout } = await run('ps', ['-o', 'stat=', '--ppid', String(pid)]);
        return stdout.split('\n').filter((stat) => stat.startsWith('Z')).length;
    } catch {
        return 0; // ps exits 1 when there are no children
    }
}

// A recording stand-in for xdg-open, put first on PATH: one line per call,
// "<argument count>:<arguments>". Returns a reader of the lines so far.
export function recordingOpener(dir) {
    const log = join(dir, 'opened.log');
    writeFileSync(join(dir, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$#:$*" >> '${log}'\n`);
    chmodSync(join(dir, 'xdg-open'), 0o755);
    return () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
}

// openbox, when installed, to see the window kit's outer size with real decorations.
export const windowManager = 'openbox';

export async function startWindowManager(cleanup, display) {
    const wm = spawn(windowManager, [], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
    cleanup.add(() => stopProcess(wm));
    await waitFor('the window manager', async () => {
        const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {
            env: { ...process.env, DISPLAY: display },
        });
        return stdout.includes('window id');
    });
}

// Square sizes of the icon images a window offers the desktop (_NET_WM_ICON).
export async function iconSizes(display, id) {
    const { stdout } = await run('xprop', ['-len', '100000000', '-id', id, '_NET_WM_ICON'], {
        env: { ...process.env, DISPLAY: display },
        maxBuffer: 1 << 30,
    });
    return [...stdout.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) =>
        m[1] === m[2] ? Number(m[1]) : `${m[1]}x${m[2]}`,
    );
}

// Left, right, top, bottom decoration widths the window manager reports for a window.
export async function frameExtents(display, id) {
    const { stdout } = await run('xprop', ['-id', id, '_NET_FRAME_EXTENTS'], {
        env: { ...process.env, DISPLAY: display },
    });
    const numbers = stdout.match(/= (.*)$/m);
    if (!numbers) return undefined;
    const [left, right, top, bottom] = numbers[1].split(',').map(Number);
    return { left, right, top, bottom };
}

export async function onPath(program) {
    try {
        await run('sh', ['-c', `command -v ${program}`]);
        return true;
    } catch {
        return false;
    }
}

export async function childEnvironments(pid) {
    let stdout;
    try {
        ({ stdout } = await run('ps', ['-o', 'pid=', '--ppid', String(pid)]));
    } catch {
        return [];
    }
    return stdout
        .split('\n')
        .filter(Boolean)
        .map((child) => {
            try {
                return readFileSync(`/proc/${child.trim()}/environ`, 'utf8').split('\0');
            } catch {
                return [];
            }
        });
}
