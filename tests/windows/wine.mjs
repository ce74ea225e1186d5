// Helpers for running the Windows build under Wine: programs from build/windows/
// (VELOXA_WINDOWS_BUILD_DIR overrides it), a Wine prefix of the test's own, and the X server and
// window manager of tests/host. The tests run inside a private network namespace
// (tests/windows/run.sh), where the wineserver that holds the sockets starts too, so the game's
// port is private to the run.
import { spawn, execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { repoRoot, startX, startWindowManager, startProgram, onPath } from '../host/x11.mjs';

const run = promisify(execFile);
export const windowsDir = process.env.VELOXA_WINDOWS_BUILD_DIR ?? join(repoRoot, 'build', 'windows');
export const gameExe = join(windowsDir, 'veloxa.exe');
export const serveExe = join(windowsDir, 'veloxa-serve.exe');
const probeExe = join(windowsDir, 'veloxa-platform-probe.exe');
const readerExe = join(windowsDir, 'veloxa-message-reader.exe');

// false when everything is there; otherwise why the tests are skipped. With CI=true a missing
// build or Wine fails the run instead.
export async function skipReason() {
    const missing = [gameExe, serveExe, probeExe, readerExe].filter((path) => !existsSync(path));
    if (!(await onPath('wine'))) missing.push('wine');
    if (missing.length === 0) return false;
    if (process.env.CI === 'true') throw new Error(`the Windows build cannot be tested: missing ${missing.join(', ')}`);
    return `not available: ${missing.join(', ')}`;
}

// A fresh Wine prefix on a private X server with a window manager; its wineserver is kept
// running for the prefix's life (one start-up for all of a file's programs) and stopped after.
export async function startWine(cleanup) {
    const display = await startX(cleanup, { width: 1280, height: 1024 });
    await startWindowManager(cleanup, display);
    const prefix = mkdtempSync(join(tmpdir(), 'veloxa-wine-'));
    cleanup.add(() => rmSync(prefix, { recursive: true, force: true }));
    const env = {
        PATH: process.env.PATH,
        HOME: process.env.HOME,
        // Wine reads command lines and file names in the locale's character set.
        LANG: 'C.UTF-8',
        DISPLAY: display,
        WINEPREFIX: prefix,
        WINEDEBUG: '-all',
        // No Mono or Gecko installer prompts while the prefix is made.
        WINEDLLOVERRIDES: 'mscoree,mshtml=',
    };
    const server = spawn('wineserver', ['-f', '-p'], { env, stdio: 'ignore' });
    cleanup.add(async () => {
        await run('wineserver', ['-k'], { env }).catch(() => {});
        server.kill('SIGKILL');
    });
    // Wine's own services outlive wineboot: they get no pipe of ours to hold open.
    const boot = spawn('wineboot', ['-i'], { env, stdio: 'ignore' });
    const booted = await new Promise((resolve) => boot.once('exit', resolve));
    if (booted !== 0) throw new Error(`wineboot exited with ${booted}`);
    return {
        display,
        prefix,
        env,
        // Starts a Windows program; exited resolves to its exit code.
        start: (exe, args = [], extraEnv = {}) =>
            startProgram(cleanup, 'wine', { args: [exe, ...args], env: { ...env, ...extraEnv } }),
        // The message boxes once count of them show: [{ caption, text }], pressing OK on those
        // whose first line is dismiss's (a command line cannot carry its line ends).
        messages: async (count, dismiss) => {
            const firstLine = dismiss?.split('\r\n')[0];
            const { stdout } = await run('wine', [readerExe, String(count), ...(firstLine ? [firstLine] : [])], {
                env,
            });
            return stdout.split('\f').map((box) => {
                const [caption, ...text] = box.split('\n');
                return { caption, text: text.join('\n') };
            });
        },
        probe: async (args, extraEnv = {}) =>
            (await run('wine', [probeExe, ...args], { env: { ...env, ...extraEnv } })).stdout,
    };
}

// A program that runs the Windows test server under this Wine, for tools that start a server
// binary (the browser tests' VELOXA_SERVE).
export function serveWrapper(dir, wine) {
    const path = join(dir, 'veloxa-serve-wine');
    const env = Object.entries(wine.env)
        .map(([key, value]) => `${key}='${value}'`)
        .join(' ');
    writeFileSync(path, `#!/bin/sh\nexec env ${env} wine '${serveExe}' "$@"\n`);
    chmodSync(path, 0o755);
    return path;
}
