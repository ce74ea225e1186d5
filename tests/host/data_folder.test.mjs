// An unusable browser data folder is found before the browser starts, and the player is told
// which folder and why in the game's own box, never by the browser's own dialog. Each folder is
// a small tmpfs mounted in a private mount namespace, so nothing outside the test sees it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
    hostBinary,
    skipReason,
    cleanupList,
    tempDir,
    startX,
    startProgram,
    hostEnv,
    waitFor,
    sleep,
    veloxaWindows,
    geometry,
    pressKey,
    processTree,
    portAcceptsConnections,
} from './x11.mjs';

const skip = skipReason(hostBinary) || (process.getuid() !== 0 && 'mount namespaces need root');

const readOnlyText = (folder) =>
    `无法写入游戏数据文件夹：\n${folder}\n该文件夹是只读的，或没有写入权限，设置和成绩都无法保存。\n` +
    '请确认该文件夹及其所在的磁盘可以写入后重试。\n';
const fullText = (folder) =>
    `游戏数据文件夹所在的磁盘空间不足：\n${folder}\n需要至少 32 MB 可用空间来保存设置和成绩。\n` +
    '请清理磁盘空间后重试。\n';

// Each prepares the tmpfs mounted at $1; $2 is the data folder below it.
const folders = [
    {
        what: 'a read-only folder that already holds a profile',
        prepare: 'mkdir -p "$2/Default" && mount -o remount,ro "$1"',
        size: '8m',
        text: readOnlyText,
    },
    {
        what: 'a full disk',
        prepare: 'dd if=/dev/zero of="$1/fill" bs=64k 2>/dev/null; true',
        size: '8m',
        text: fullText,
    },
    {
        what: 'a 4 MB disk, too small for a profile',
        prepare: 'true',
        size: '4m',
        text: fullText,
    },
];

// The game started in a mount namespace of its own, its data folder on the prepared tmpfs.
function startOnFolder(cleanup, display, folder) {
    const home = tempDir(cleanup, 'veloxa-home-');
    const disk = join(home, 'disk');
    mkdirSync(disk);
    const dataFolder = join(disk, 'VELOXA', 'WebView2');
    const script = `mount -t tmpfs -o size=${folder.size} tmpfs "$1" && ${folder.prepare} && exec "$0"`;
    const game = startProgram(cleanup, 'unshare', {
        args: ['-m', '--propagation', 'private', 'sh', '-c', script, hostBinary, disk, dataFolder],
        env: hostEnv(display, home, { XDG_DATA_HOME: disk, LOCALAPPDATA: '' }),
    });
    return { game, dataFolder };
}

for (const folder of folders) {
    test(`${folder.what}: the game's box names the folder and the cause, no browser starts`, { skip }, async () => {
        const cleanup = cleanupList();
        try {
            const display = await startX(cleanup);
            const { game } = startOnFolder(cleanup, display, folder);
            const [box] = await waitFor('the message box', () =>
                veloxaWindows(display, game.child.pid).then((ids) => ids.length && ids),
            );
            await sleep(500); // room for a browser or a second box to appear
            assert.deepEqual(await veloxaWindows(display, game.child.pid), [box], 'one box captioned VELOXA');
            assert.ok((await geometry(display, box)).width < 1280, 'a message box, not a game window');
            assert.deepEqual(await processTree(game.child.pid), [game.child.pid], 'no browser was started');

            await pressKey(display, box, 'Return');
            assert.equal(await game.exited, 0);
            assert.equal(await portAcceptsConnections(), false, 'the port is let go');
        } finally {
            await cleanup.run();
        }
    });
}

test('without a display each data-folder message goes to standard error in full', { skip }, async (t) => {
    for (const folder of folders) {
        await t.test(folder.what, async () => {
            const cleanup = cleanupList();
            try {
                const { game, dataFolder } = startOnFolder(cleanup, undefined, folder);
                assert.equal(await game.exited, 0);
                assert.equal(game.output.stderr, folder.text(dataFolder));
                assert.equal(game.output.stdout, '');
            } finally {
                await cleanup.run();
            }
        });
    }
});
