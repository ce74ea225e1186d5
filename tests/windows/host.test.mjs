// The Windows game under Wine: its two start-up messages and single-instance guard, its
// data-folder rule, its link opener, and the resources read from the built executable.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { cleanupList, tempDir, holdPort, httpStatus, waitFor, recordingOpener, repoRoot } from '../host/x11.mjs';
import { skipReason, startWine, gameExe } from './wine.mjs';

const run = promisify(execFile);
const skip = await skipReason();

const PORT_TAKEN = 'VELOXA 已经在运行，或端口 47821 被其他程序占用。\r\n请先关闭已打开的窗口再试。';
const NO_RUNTIME =
    '未能启动 WebView2 内核。\r\n' +
    '请确认系统已安装 Microsoft Edge WebView2 运行时（Win10/11 一般自带），\r\n' +
    '可从 Microsoft 官网下载安装后重试。';

test(
    'without a runtime the second message shows while the port is held; a second copy shows the first message; each exits 0 once dismissed',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const wine = await startWine(cleanup);
            const first = wine.start(gameExe);
            assert.deepEqual(await wine.messages(1), [{ caption: 'VELOXA', text: NO_RUNTIME }]);
            assert.equal(await httpStatus('/app/app_17knc8yw5v7/'), 200, 'the first copy serves meanwhile');

            const second = wine.start(gameExe);
            const boxes = await wine.messages(2, PORT_TAKEN);
            assert.deepEqual(boxes.map((box) => box.text).sort(), [NO_RUNTIME, PORT_TAKEN].sort());
            assert.ok(boxes.every((box) => box.caption === 'VELOXA'));
            assert.equal(await second.exited, 0);
            // Untouched: still serving, its own message still up.
            assert.equal(await httpStatus('/app/app_17knc8yw5v7/'), 200);
            assert.deepEqual(await wine.messages(1, NO_RUNTIME), [{ caption: 'VELOXA', text: NO_RUNTIME }]);
            assert.equal(await first.exited, 0);
        } finally {
            await cleanup.run();
        }
    },
);

test('another program holding the port: the first message, exit 0', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const wine = await startWine(cleanup);
        await holdPort(cleanup);
        const game = wine.start(gameExe);
        assert.deepEqual(await wine.messages(1, PORT_TAKEN), [{ caption: 'VELOXA', text: PORT_TAKEN }]);
        assert.equal(await game.exited, 0);
    } finally {
        await cleanup.run();
    }
});

test(
    'data folder: LOCALAPPDATA\\VELOXA\\WebView2, else the temporary folder; Chinese names kept',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const wine = await startWine(cleanup);
            // A temporary folder under a Chinese user name, made in the prefix so the system takes it.
            const user = '张三';
            const temp = `C:\\users\\${user}\\Temp`;
            await run('mkdir', ['-p', join(wine.prefix, 'drive_c', 'users', user, 'Temp')]);
            const cases = [
                {
                    set: [`LOCALAPPDATA=C:\\users\\${user}\\AppData\\Local`],
                    folder: `C:\\users\\${user}\\AppData\\Local\\VELOXA\\WebView2`,
                },
                { set: ['LOCALAPPDATA=D:\\data\\.\\x\\..\\'], folder: 'D:\\data\\VELOXA\\WebView2' },
                { set: ['LOCALAPPDATA=', `TMP=${temp}`, `TEMP=${temp}`], folder: `${temp}\\VELOXA-webview2` },
                { set: ['LOCALAPPDATA', `TMP=${temp}`, `TEMP=${temp}`], folder: `${temp}\\VELOXA-webview2` },
            ];
            for (const { set, folder } of cases) {
                assert.equal(await wine.probe(['data-folder', ...set]), folder, set.join(' '));
            }
        } finally {
            await cleanup.run();
        }
    },
);

test('the link opener hands the exact address to the system URL handler', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const wine = await startWine(cleanup);
        const bin = tempDir(cleanup, 'veloxa-opener-');
        const opened = recordingOpener(bin);
        const address = 'https://space.example.com/u/12345?tab=video&from=veloxa#top';
        // rundll32 url.dll,FileProtocolHandler reaches Wine's browser bridge, which runs the
        // desktop's xdg-open: the recording one first on PATH.
        await wine.probe(['open', address], { PATH: `${bin}:${process.env.PATH}` });
        assert.deepEqual(await waitFor('the opener to run', () => opened().length && opened()), [`1:${address}`]);
    } finally {
        await cleanup.run();
    }
});

// Resource type numbers: 3 an icon image, 14 an icon group, 24 a manifest.
async function resource(type, name) {
    const { stdout } = await run('wrestool', ['-x', '--raw', `--type=${type}`, `--name=${name}`, gameExe], {
        encoding: 'buffer',
        maxBuffer: 1 << 24,
    });
    return stdout;
}

test(
    'the executable carries icon group 2 (six PNG images, 16 to 256) and manifest 1 with every value',
    { skip },
    async () => {
        const { stdout: listing } = await run('wrestool', ['-l', gameExe]);
        // A group's entries: 6-byte header, then 14 bytes each ending in the image's resource id.
        const group = await resource(14, 2);
        assert.equal(group.readUInt16LE(2), 1, 'an icon group');
        const count = group.readUInt16LE(4);
        assert.equal(count, 6);
        assert.equal((listing.match(/--type=3 /g) ?? []).length, 6);
        const sizes = [16, 32, 48, 64, 128, 256];
        for (let i = 0; i < count; i++) {
            const entry = 6 + i * 14;
            const size = group[entry] || 256; // 0 stands for 256
            assert.equal(size, sizes[i]);
            assert.equal(group.readUInt16LE(entry + 6), 32, 'bits per pixel');
            const image = await resource(3, group.readUInt16LE(entry + 12));
            const png = readFileSync(join(repoRoot, 'build', 'gen', 'icons', `window-${size}.png`));
            assert.ok(image.equals(png), `the ${size}-pixel image is the content build's PNG`);
        }

        const manifest = (await resource(24, 1)).toString('utf8');
        const values = [
            /<assemblyIdentity type="win32" name="VELOXA" version="1\.0\.0\.0" processorArchitecture="amd64"\/>/,
            /<dpiAware [^>]*>true\/pm<\/dpiAware>/,
            /<dpiAwareness [^>]*>permonitorv2,permonitor<\/dpiAwareness>/,
            /<longPathAware [^>]*>true<\/longPathAware>/,
        ];
        for (const value of values) assert.match(manifest, value);
        assert.deepEqual(
            [...manifest.matchAll(/<supportedOS Id="([^"]+)"\/>/g)].map((m) => m[1]),
            ['{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'],
        );
    },
);
