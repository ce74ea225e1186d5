// The real game executable under a private X server: its window, its single-instance guard and
// its start-up messages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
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
    closeWindow,
    portAcceptsConnections,
    holdPort,
    httpStatus,
    recordingOpener,
    zombieChildren,
    startWindowManager,
    frameExtents,
    onPath,
    windowManager,
    childEnvironments,
    iconSizes,
    windowOf,
    waitForPaint,
    processesOnProfile,
    recordBox,
} from './x11.mjs';

const skip = skipReason(hostBinary);
const BROWSER_ARGUMENTS = '--autoplay-policy=no-user-gesture-required --disable-features=msEdgeAutoplayLimit';
const PORT_TAKEN = 'VELOXA 已经在运行，或端口 47821 被其他程序占用。\n请先关闭已打开的窗口再试。\n';

async function startGame(cleanup, display, home, extraEnv) {
    const game = startProgram(cleanup, hostBinary, { env: hostEnv(display, home, extraEnv) });
    return { ...game, id: await windowOf(display, game) };
}

// Without a window manager there are no decorations, so outer and client size coincide.
const screens = [
    { width: 1920, height: 1080, x: 320, y: 180 },
    { width: 1024, height: 600, x: -128, y: -60 }, // smaller than the window: partly off screen
];

for (const screen of screens) {
    test(
        `on a ${screen.width}x${screen.height} screen the window is 1280x720 at ${screen.x},${screen.y}; closing it ends the host cleanly`,
        { skip },
        async () => {
            const cleanup = cleanupList();
            try {
                const display = await startX(cleanup, screen);
                const home = tempDir(cleanup, 'veloxa-home-');
                const dataHome = join(home, 'data');
                const game = await startGame(cleanup, display, home, { XDG_DATA_HOME: dataHome, LOCALAPPDATA: '' });

                assert.deepEqual(await geometry(display, game.id), {
                    x: screen.x,
                    y: screen.y,
                    width: 1280,
                    height: 720,
                });
                assert.deepEqual(await iconSizes(display, game.id), [16, 32, 48, 64, 128, 256]);
                assert.equal(await httpStatus('/app/app_17knc8yw5v7/'), 200);
                const engineEnvironments = await childEnvironments(game.child.pid);
                assert.ok(engineEnvironments.length > 0, 'the browser engine runs in helper processes');
                for (const environment of engineEnvironments) {
                    assert.ok(environment.includes(`WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=${BROWSER_ARGUMENTS}`));
                }
                // An empty LOCALAPPDATA counts as unset: the profile goes below XDG_DATA_HOME.
                await waitFor('the browser data folder', () => existsSync(join(dataHome, 'VELOXA', 'WebView2')));

                const profile = join(dataHome, 'VELOXA', 'WebView2');
                assert.ok((await processesOnProfile(profile)).length > 0, 'the browser runs on the data folder');
                await closeWindow(display, game.id);
                assert.equal(await game.exited, 0);
                assert.equal(await portAcceptsConnections(), false, 'the port is released');
                assert.deepEqual(await processesOnProfile(profile), [], 'the browser is gone with the host');
                assert.equal(game.output.stdout, '', 'no console output');
            } finally {
                await cleanup.run();
            }
        },
    );
}

test('from the first frame to the drawn hub the window box is never light', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-home-');
        const recording = recordBox(display, { x: 320, y: 180, width: 1280, height: 720 }, 8);
        await sleep(500); // the grab is running before the game starts
        await startGame(cleanup, display, home);
        const frames = await recording;
        const drawn = frames.findIndex((f) => f.shades >= 32);
        assert.ok(drawn > 0, `the hub was drawn within the recording (${frames.length} frames)`);
        const light = frames.slice(0, drawn).filter((f) => f.mean > 64);
        assert.deepEqual(light, [], 'no light frame before the hub');
        assert.ok(
            frames.slice(0, drawn).some((f) => f.mean > 3),
            'the night colour showed before the hub',
        );
    } finally {
        await cleanup.run();
    }
});

const noWindowManager = !skip && !(await onPath(windowManager)) && `${windowManager} is not installed`;

test(
    'with a window manager the decorated window is 1280x720 outside, its frame at the centred position',
    { skip: skip || noWindowManager },
    async () => {
        const cleanup = cleanupList();
        try {
            const display = await startX(cleanup);
            await startWindowManager(cleanup, display);
            const home = tempDir(cleanup, 'veloxa-home-');
            const game = await startGame(cleanup, display, home);
            const frame = await waitFor('the decorations', () => frameExtents(display, game.id));
            assert.ok(frame.top > 0, 'the window manager decorates the window');
            const expected = { x: 320, y: 180, width: 1280, height: 720 };
            let outer;
            // The kit fits the size once the frame is known, so allow it a moment before judging.
            await waitFor(
                'the fitted outer box',
                async () => {
                    const client = await geometry(display, game.id);
                    outer = {
                        x: client.x - frame.left,
                        y: client.y - frame.top,
                        width: client.width + frame.left + frame.right,
                        height: client.height + frame.top + frame.bottom,
                    };
                    return JSON.stringify(outer) === JSON.stringify(expected);
                },
                5000,
            ).catch(() => {});
            assert.deepEqual(outer, expected);
        } finally {
            await cleanup.run();
        }
    },
);

test(
    'a second copy shows the first message once, exits 0 and leaves the first window untouched',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const display = await startX(cleanup);
            const home = tempDir(cleanup, 'veloxa-home-');
            const first = await startGame(cleanup, display, home);
            const before = await geometry(display, first.id);

            const second = startProgram(cleanup, hostBinary, { env: hostEnv(display, home) });
            const [dialog] = await waitFor('the message box', () =>
                veloxaWindows(display, second.child.pid).then((ids) => ids.length && ids),
            );
            await sleep(500); // room for a wrong second box or window to appear
            assert.equal((await veloxaWindows(display, second.child.pid)).length, 1, 'exactly one box');
            const box = await geometry(display, dialog);
            assert.ok(box.width < 1280 && box.height < 720, `a message box, not a game window: ${JSON.stringify(box)}`);

            await pressKey(display, dialog, 'Return');
            assert.equal(await second.exited, 0);

            assert.deepEqual(await veloxaWindows(display, first.child.pid), [first.id]);
            assert.deepEqual(await geometry(display, first.id), before);
            assert.equal(first.child.exitCode, null, 'the first copy still runs');
            assert.equal(await httpStatus('/app/app_17knc8yw5v7/'), 200, 'and still serves');
        } finally {
            await cleanup.run();
        }
    },
);

test('with another program on the port the message shows and no game window opens', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const holder = await holdPort(cleanup);
        let connections = 0;
        holder.on('connection', () => connections++);
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-home-');
        const game = startProgram(cleanup, hostBinary, { env: hostEnv(display, home) });

        const [dialog] = await waitFor('the message box', () =>
            veloxaWindows(display, game.child.pid).then((ids) => ids.length && ids),
        );
        await sleep(500);
        assert.deepEqual(await veloxaWindows(display, game.child.pid), [dialog], 'the box is its only window');
        assert.ok((await geometry(display, dialog)).width < 1280);
        assert.equal(existsSync(join(home, '.local', 'share', 'VELOXA')), false, 'no browser was started');

        await pressKey(display, dialog, 'Return');
        assert.equal(await game.exited, 0);
        assert.equal(connections, 0);
    } finally {
        await cleanup.run();
    }
});

test(
    'without Chromium the second message shows, the port is let go and the exit status stays 0',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const display = await startX(cleanup);
            const home = tempDir(cleanup, 'veloxa-home-');
            const game = startProgram(cleanup, hostBinary, {
                env: hostEnv(display, home, { PATH: tempDir(cleanup, 'veloxa-no-chromium-') }),
            });
            const [dialog] = await waitFor('the message box', () =>
                veloxaWindows(display, game.child.pid).then((ids) => ids.length && ids),
            );
            assert.ok((await geometry(display, dialog)).width < 1280, 'a message box, not a game window');
            await pressKey(display, dialog, 'Return');
            assert.equal(await game.exited, 0);
            assert.equal(await portAcceptsConnections(), false);
        } finally {
            await cleanup.run();
        }
    },
);

test(
    'without a display each start-up message goes to standard error and the exit status stays 0',
    { skip },
    async (t) => {
        const cleanup = cleanupList();
        try {
            const home = tempDir(cleanup, 'veloxa-home-');

            await t.test('port taken: the first message', async () => {
                const inner = cleanupList();
                try {
                    await holdPort(inner);
                    const game = startProgram(inner, hostBinary, { env: hostEnv(undefined, home) });
                    assert.equal(await game.exited, 0);
                    assert.equal(game.output.stderr, PORT_TAKEN);
                    assert.equal(game.output.stdout, '');
                } finally {
                    await inner.run();
                }
            });

            await t.test('no window can be made: the second message, and the port is let go', async () => {
                const game = startProgram(cleanup, hostBinary, { env: hostEnv(undefined, home) });
                assert.equal(await game.exited, 0);
                assert.match(game.output.stderr, /^未能启动 Chromium 内核。\n.+\n.+\n$/);
                assert.equal(await portAcceptsConnections(), false);
            });
        } finally {
            await cleanup.run();
        }
    },
);

test("the About screen's profile link opens in the system browser and the game keeps running", { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-home-');
        const opened = recordingOpener(home);
        const game = await startGame(cleanup, display, home, { PATH: `${home}:${process.env.PATH}` });
        // The home screen is drawn once the page has loaded; its script, just after that markup,
        // is given a moment more to bind the controls.
        await waitForPaint(display, game.id);
        await sleep(500);

        // Keys only, so the test follows the hub's order of controls rather than its pixel layout:
        // the fifth control of the home screen is "关于", the first of the About screen its link.
        for (let i = 0; i < 5; i++) await pressKey(display, game.id, 'Tab');
        await pressKey(display, game.id, 'Return');
        await sleep(500);
        await pressKey(display, game.id, 'Tab');
        await pressKey(display, game.id, 'Return');

        await waitFor('the opener', () => opened().length && opened());
        await sleep(300);
        assert.deepEqual(opened(), ['1:https://frametide.example/@kilnlight']);
        assert.deepEqual(await veloxaWindows(display, game.child.pid), [game.id], 'no second window');
        assert.equal(game.child.exitCode, null);
        assert.equal(await zombieChildren(game.child.pid), 0);
    } finally {
        await cleanup.run();
    }
});

test('a killed host leaves no browser behind', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-home-');
        const game = await startGame(cleanup, display, home);
        const profile = join(home, '.local', 'share', 'VELOXA', 'WebView2');
        assert.ok((await processesOnProfile(profile)).length > 0);
        game.child.kill('SIGKILL');
        await game.exited;
        await waitFor('the browser to end', async () => (await processesOnProfile(profile)).length === 0, 10000);
        assert.equal(await portAcceptsConnections(), false);
    } finally {
        await cleanup.run();
    }
});

test("a user's own Chromium on its own profile is not touched by the game starting or ending", { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-home-');
        const own = join(home, 'own-profile');
        const sandbox = process.getuid() === 0 ? ['--no-sandbox', '--test-type'] : [];
        const user = startProgram(cleanup, 'chromium', {
            args: [`--user-data-dir=${own}`, '--no-first-run', ...sandbox, 'data:text/html,<title>mine</title>'],
            env: hostEnv(display, home),
        });
        const mine = await waitFor('the user window', async () => {
            const { stdout } = await promisify(execFile)('xdotool', ['search', '--onlyvisible', '--name', 'mine'], {
                env: { ...process.env, DISPLAY: display },
            }).catch(() => ({ stdout: '' }));
            return stdout.split('\n').filter(Boolean)[0];
        });
        const userProcesses = await processesOnProfile(own);

        const game = await startGame(cleanup, display, home);
        assert.ok(!userProcesses.includes(game.child.pid));
        await waitForPaint(display, game.id);
        await closeWindow(display, game.id);
        assert.equal(await game.exited, 0);

        assert.equal(user.child.exitCode, null, "the user's browser still runs");
        assert.deepEqual(await processesOnProfile(own), userProcesses, 'with the same processes');
        assert.ok((await geometry(display, mine)).width > 0, 'and its window');
    } finally {
        await cleanup.run();
    }
});
