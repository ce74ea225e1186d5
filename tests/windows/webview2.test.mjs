// The WebView2 backend of the Windows game against a stand-in runtime (webview2_standin.c),
// registered through the same discovery the game uses (WEBVIEW2_BROWSER_EXECUTABLE_FOLDER). The
// stand-in records what the game asks of it and plays the page's part. This proves our side of
// the contract only: what the real runtime does with it shows only on Windows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    cleanupList,
    tempDir,
    recordingOpener,
    waitFor,
    httpStatus,
    veloxaWindows,
    closeWindow,
} from '../host/x11.mjs';
import { skipReason, startWine, gameExe, windowsDir } from './wine.mjs';

const standIn = join(windowsDir, 'webview2-standin');
const skip =
    (await skipReason()) ||
    (!existsSync(join(standIn, 'EBWebView', 'x64', 'EmbeddedBrowserWebView.dll')) && 'no stand-in');
const BROWSER_ARGUMENTS = '--autoplay-policy=no-user-gesture-required --disable-features=msEdgeAutoplayLimit';
const START_PAGE = 'http://127.0.0.1:47821/app/app_17knc8yw5v7/';

const PORT_TAKEN = 'VELOXA 已经在运行，或端口 47821 被其他程序占用。\r\n请先关闭已打开的窗口再试。';

// Wine maps the whole Unix file system as drive Z:.
const windowsPath = (path) => `Z:${path.replaceAll('/', '\\')}`;

// The environment that registers the stand-in, with its log in dir.
const standInEnv = (dir) => ({
    PATH: `${dir}:${process.env.PATH}`,
    WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: windowsPath(standIn),
    VELOXA_STANDIN_LOG: windowsPath(join(dir, 'standin.log')),
});
const logLines = (dir) =>
    existsSync(join(dir, 'standin.log'))
        ? readFileSync(join(dir, 'standin.log'), 'utf8').split('\n').filter(Boolean)
        : [];

test(
    'the backend sets up the view as the game needs, guards navigation, runs and settles bound calls, closes the view before the window',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const wine = await startWine(cleanup);
            const dir = tempDir(cleanup, 'veloxa-standin-');
            const opened = recordingOpener(dir);
            const game = wine.start(gameExe, [], standInEnv(dir));
            assert.equal(await game.exited, 0, game.output.stderr);
            const lines = logLines(dir);
            const at = (line) => {
                const index = lines.indexOf(line);
                assert.ok(index >= 0, `${line} in ${JSON.stringify(lines, null, 1)}`);
                return index;
            };
            const value = (prefix) => lines.find((line) => line.startsWith(prefix))?.slice(prefix.length);

            // The environment: a fixed-version folder, the data folder the rule gives, the
            // arguments both ways, on a single-threaded apartment.
            at('create check-running=1 kind=1');
            assert.equal(value('data-folder '), await wine.probe(['data-folder']));
            at('apartment-single-threaded=1');
            assert.equal(value('options-arguments '), BROWSER_ARGUMENTS);
            assert.equal(value('variable-arguments '), BROWSER_ARGUMENTS);

            // The controller on the game's window, night-coloured, filling it, with every
            // browser switch off.
            at('controller-parent-class VELOXA');
            // Outer 1280x720, centred on the 1280x1024 screen, sizing border, both boxes, icons.
            at('frame 0 152 1280 720 style-sizing=1 min-max=1');
            at('icons large=1 small=1');
            at('background ff05060f');
            const bounds = lines
                .filter((line) => line.startsWith('bounds '))
                .map((line) => line.split(' ').map(Number));
            assert.ok(bounds.length >= 2, 'bounds set at start and again on resizing');
            for (const name of [
                'AreDefaultContextMenusEnabled',
                'AreDevToolsEnabled',
                'IsStatusBarEnabled',
                'IsZoomControlEnabled',
                'AreBrowserAcceleratorKeysEnabled',
            ]) {
                at(`setting ${name}=0`);
            }

            // Both start-up scripts, each completed, before the one navigation.
            const scripts = lines.filter((line) => line.startsWith('script '));
            assert.equal(scripts.length, 2);
            assert.match(scripts[0], /window\.chrome\.webview/);
            assert.match(scripts[0], /'__openExternal', '__veloxaSettle___openExternal'/);
            assert.match(scripts[1], /addEventListener\('click'/);
            const navigate = at(`navigate ${START_PAGE}`);
            assert.ok(lines.findLastIndex((line) => line.startsWith('script ')) < navigate);
            assert.ok(at('watch navigation') < navigate && at('watch message') < navigate);

            // The page's part: its own navigation passes; a call from the origin runs and is
            // settled true, one from elsewhere is settled false and never runs, one of a name
            // never bound gets no answer; navigations off
            // the origin are cancelled and go to the system browser; a new window opens nothing.
            at(`navigation-allowed ${START_PAGE}`);
            at('execute window.__veloxaSettle___openExternal(1, true);');
            at('execute window.__veloxaSettle___openExternal(2, false);');
            assert.equal(
                lines.filter((line) => line.startsWith('execute ')).length,
                2,
                'a name never bound is not answered',
            );
            at('navigation-cancelled https://example.com/away');
            at('navigation-cancelled about:blank');
            at('new-window handled=1');
            assert.deepEqual(opened(), [
                '1:https://example.com/profile?id=7&name=%E5%BC%A0',
                '1:https://example.com/away',
            ]);

            // Focus moves into the view on activation; bounds follow the window's size.
            assert.equal(lines[at('activate') + 1], 'focus reason=0');
            const resized = bounds.at(-1);
            assert.ok(lines.indexOf('resize 1000 600') < lines.lastIndexOf(`bounds ${resized.slice(1).join(' ')}`));
            assert.ok(resized[3] < bounds[0][3] && resized[4] < bounds[0][4], `${resized} after ${bounds[0]}`);

            // Closed by the user: the controller goes while the window still exists, last.
            assert.equal(lines.at(-1), 'controller-close window-alive=1');
            assert.ok(at('user-closes') < lines.length - 1);
        } finally {
            await cleanup.run();
        }
    },
);

test(
    'a second copy beside the running window shows the first message and exits 0; the window goes on',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const wine = await startWine(cleanup);
            const dir = tempDir(cleanup, 'veloxa-standin-');
            const first = wine.start(gameExe, [], { ...standInEnv(dir), VELOXA_STANDIN_STAY: '1' });
            await waitFor('the first window to settle', () => logLines(dir).includes('stays-open'), 30000);
            const [id] = await veloxaWindows(wine.display);
            assert.ok(id, 'the game window shows');
            const before = logLines(dir);

            const second = wine.start(gameExe, [], standInEnv(dir));
            assert.deepEqual(await wine.messages(1, PORT_TAKEN), [{ caption: 'VELOXA', text: PORT_TAKEN }]);
            assert.equal(await second.exited, 0);
            // Nothing reached the runtime from the second copy; the first view got at most focus
            // back, when its window was activated again after the message went.
            const after = logLines(dir);
            assert.deepEqual(after.slice(0, before.length), before);
            assert.ok(
                after.slice(before.length).every((line) => line === 'focus reason=0'),
                after.slice(before.length).join('\n'),
            );
            assert.equal(await httpStatus('/app/app_17knc8yw5v7/'), 200);
            assert.deepEqual(await veloxaWindows(wine.display), [id]);

            await closeWindow(wine.display, id);
            assert.equal(await first.exited, 0);
            assert.equal(logLines(dir).at(-1), 'controller-close window-alive=1');
        } finally {
            await cleanup.run();
        }
    },
);
