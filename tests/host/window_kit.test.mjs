// What the window kit promises beyond links, on fixture pages in the test program
// veloxa-window-probe (same window code as the game): storage kept in the data folder, media
// that plays without a gesture, and no context menu unless debugging.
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
    closeWindow,
    clickAt,
    visibleWindowCount,
    windowOf,
} from './x11.mjs';

const skip = skipReason(probeBinary);

async function startProbe(cleanup, display, profile, address, extraArgs = []) {
    const probe = startProgram(cleanup, probeBinary, {
        args: [profile, address, ...extraArgs],
        env: hostEnv(display, join(profile, '..')),
    });
    return { ...probe, id: await windowOf(display, probe) };
}

test(
    'page storage lives in the data folder: kept across a close, apart from another folder; media plays without a gesture',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const site = await startFixtureSite(cleanup);
            const display = await startX(cleanup);
            const home = tempDir(cleanup, 'veloxa-probe-');
            const runs = [
                { profile: 'a', page: 'storage.html?write=kept', before: null },
                { profile: 'a', page: 'storage.html', before: 'kept' }, // written just before the last close
                { profile: 'b', page: 'storage.html', before: null },
            ];
            for (const run of runs) {
                site.reports.length = 0;
                const probe = await startProbe(cleanup, display, join(home, run.profile), site.address(run.page));
                const seen = await waitFor('the storage report', () => site.reported('storage'));
                assert.deepEqual(seen, { before: run.before, play: 'played' }, JSON.stringify(run));
                await closeWindow(display, probe.id);
                assert.equal(await probe.exited, 0);
            }
        } finally {
            await cleanup.run();
        }
    },
);

// The menu would also offer the developer tools ("Inspect"); off, neither shows.
test('no context menu unless the debug option is on', { skip }, async (t) => {
    const cleanup = cleanupList();
    try {
        const site = await startFixtureSite(cleanup);
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-probe-');
        for (const [name, args, menu] of [
            ['off', [], false],
            ['on', ['--debug'], true],
        ]) {
            await t.test(`debug ${name}`, async () => {
                const inner = cleanupList();
                try {
                    site.reports.length = 0;
                    const probe = await startProbe(
                        inner,
                        display,
                        join(home, name),
                        site.address('storage.html'),
                        args,
                    );
                    await waitFor('the page', () => site.reported('storage'));
                    const before = await visibleWindowCount(display);
                    await clickAt(display, probe.id, 600, 300, 3);
                    const shown = async () => (await visibleWindowCount(display)) > before;
                    // A menu that opens is waited for; one that must not is given a second to show.
                    if (menu) await waitFor('the context menu', shown);
                    else await sleep(1000);
                    assert.equal(await shown(), menu);
                } finally {
                    await inner.run();
                }
            });
        }
    } finally {
        await cleanup.run();
    }
});
