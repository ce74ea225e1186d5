// What a browser window would add and the game window must not: each shortcut tried with real
// key presses under a window manager, on a flat fixture page in the test program
// veloxa-window-probe (same window code as the game). Whatever a shortcut does (a second
// window, developer tools, a find bar, print preview, zoom, reload, history) shows as another
// window, a change of the flat picture, another page load or a changed viewport.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startFixtureSite } from './fixture_site.mjs';
import {
    probeBinary,
    skipReason,
    cleanupList,
    tempDir,
    startX,
    startProgram,
    hostEnv,
    waitFor,
    sleep,
    startWindowManager,
    onPath,
    windowManager,
    windowOf,
    pressKey,
    clickAt,
    clickWith,
    visibleWindowsOf,
    windowShades,
    recordingOpener,
} from './x11.mjs';

const skip = skipReason(probeBinary) || (!(await onPath(windowManager)) && `${windowManager} is not installed`);

const KEYS = [
    'F12',
    'ctrl+shift+i',
    'ctrl+shift+j',
    'ctrl+shift+c', // developer tools
    'ctrl+n',
    'ctrl+t',
    'ctrl+shift+n', // new windows and tabs
    'ctrl+r',
    'F5',
    'ctrl+shift+r', // reload
    'ctrl+plus',
    'ctrl+minus',
    'ctrl+0', // zoom
    'ctrl+f',
    'F3',
    'ctrl+p',
    'ctrl+s',
    'ctrl+u',
    'ctrl+o', // find, print, save, source, open
    'ctrl+h',
    'ctrl+j',
    'ctrl+shift+Delete', // history, downloads, clearing data
    'alt+Left',
    'BackSpace',
    'shift+Escape',
    'F1',
    'F11',
    'ctrl+w',
    'ctrl+q', // back, task manager, help, fullscreen, close
];

test(
    'browser shortcuts, extra mouse buttons and Ctrl+wheel do nothing in the window; the page still gets the keys',
    { skip },
    async (t) => {
        const cleanup = cleanupList();
        try {
            const site = await startFixtureSite(cleanup);
            const display = await startX(cleanup);
            await startWindowManager(cleanup, display);
            const home = tempDir(cleanup, 'veloxa-probe-');
            const opened = recordingOpener(home);
            const probe = startProgram(cleanup, probeBinary, {
                args: [join(home, 'profile'), site.address('keys.html')],
                env: hostEnv(display, home, { PATH: `${home}:${process.env.PATH}` }),
            });
            const id = await windowOf(display, probe);
            await clickAt(display, id, 600, 300);
            const state = async () => {
                const count = site.reports.filter((r) => r.what === 'state').length;
                await waitFor(
                    'a fresh page state',
                    () => site.reports.filter((r) => r.what === 'state').length > count,
                );
                return site.reports.filter((r) => r.what === 'state').at(-1).data;
            };
            await waitFor('the second page', () =>
                site.reports.some((r) => r.what === 'load' && r.data.search === '?second'),
            );
            await waitFor('a flat picture', async () => (await windowShades(display, id)) === 1);
            const windows = (await visibleWindowsOf(display, probe.child.pid)).length;
            const first = await state();

            const tries = [
                ...KEYS.map((key) => ({ key })),
                { button: 2 },
                { button: 8 },
                { button: 9 },
                { wheel: 4 },
                { wheel: 5 },
            ];
            // xdotool's synced move waits for a motion, so the pointer never rests twice on one spot.
            let rest = 0;
            for (const attempt of tries) {
                await t.test(JSON.stringify(attempt), async () => {
                    if (attempt.key) await pressKey(display, id, attempt.key);
                    else if (attempt.button === 2)
                        await clickAt(display, id, 100, 100, attempt.button); // on the link
                    else if (attempt.button) await clickAt(display, id, 700, 400, attempt.button);
                    else await clickWith(display, id, 'ctrl', attempt.wheel);
                    await clickAt(display, id, 640 + (rest++ % 2) * 20, 360); // off the link, focus on the page
                    await sleep(700);
                    assert.equal(probe.child.exitCode, null, 'the window is still open');
                    assert.equal((await visibleWindowsOf(display, probe.child.pid)).length, windows, 'no other window');
                    assert.equal(await windowShades(display, id), 1, 'nothing drawn over the page');
                    const now = await state();
                    assert.deepEqual({ ...now, keys: 0 }, { ...first, keys: 0 }, 'viewport and zoom unchanged');
                    assert.equal(site.reports.filter((r) => r.what === 'load').length, 2, 'no reload, no step back');
                });
            }
            const last = await state();
            assert.ok(last.keys >= KEYS.length, `the page saw every key press (${last.keys})`);
            assert.deepEqual(opened(), [], 'the middle button opened nothing');
        } finally {
            await cleanup.run();
        }
    },
);
