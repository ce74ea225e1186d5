// The window kit and link bridge on a fixture page: the test program veloxa-window-probe is built
// from the same window and bridge code as the game and shows the page this test serves on the
// game's own origin, so local and outside links are told apart exactly as in the game.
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
    pressKey,
    clickAt,
    zombieChildren,
    recordingOpener,
    PORT,
    windowOf,
} from './x11.mjs';

const skip = skipReason(probeBinary);

test('outside links go to the system opener while the page stays; local links navigate inside', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const site = await startFixtureSite(cleanup);
        const { reports, reported } = site;
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-probe-');
        const opened = recordingOpener(home);
        const probe = startProgram(cleanup, probeBinary, {
            args: [join(home, 'profile'), site.address('links.html')],
            env: hostEnv(display, home, { PATH: `${home}:${process.env.PATH}` }),
        });
        const id = await windowOf(display, probe);
        // The host opens at most once per 300 ms, so each open is given that long before the next.
        const openedNext = async (count) => {
            const address = (await waitFor(`opener call ${count}`, () => opened().length >= count && opened()))[
                count - 1
            ];
            await sleep(400);
            return address;
        };

        // Direct calls: a wrong call is rejected in the page; the host ignores addresses it refuses.
        const direct = await waitFor('the direct calls', () => reported('direct'));
        assert.deepEqual(direct, {
            type: 'function',
            none: 'rejected',
            two: 'rejected',
            number: 'rejected',
            otherScheme: 'resolved',
            upperScheme: 'resolved',
            valid: 'resolved',
        });
        assert.equal(await openedNext(1), '1:https://direct.example/');
        assert.deepEqual(await waitFor('the frame', () => reported('frame')), {
            binding: 'function',
            captured: 'https://frame.example/',
            reachedAnchor: false,
        });
        const blob = reports.find((r) => r.what === 'page-click' && r.data.id === 'blob');
        assert.deepEqual(blob?.data, { id: 'blob', prevented: false }, 'a blob: link is let through');

        // Enter on the focused outside link: focus reaches the page once the window is activated.
        await pressKey(display, id, 'Return');
        assert.equal(await openedNext(2), '1:https://keyboard.example/');

        const clicks = [
            { x: 150, y: 100, address: 'https://frametide.example/@kilnlight' },
            { x: 470, y: 100, address: 'https://upper.example/Path' }, // written HTTPS: in the page
            { x: 790, y: 100, address: 'https://blank.example/' }, // asks for a new window; the click lands on a child span
        ];
        for (const [index, click] of clicks.entries()) {
            await clickAt(display, id, click.x, click.y);
            assert.equal(await openedNext(3 + index), `1:${click.address}`);
        }

        // The page is still the fixture: its relative link now navigates inside the window.
        await clickAt(display, id, 150, 320);
        const next = await waitFor('the relative link', () => reported('next'));
        assert.equal(next.referrer, `http://127.0.0.1:${PORT}/links.html`);

        await sleep(300);
        const pageClicks = reports.filter((r) => r.what === 'page-click').map((r) => r.data.id);
        assert.deepEqual(pageClicks, ['blob', 'relative'], 'caught clicks never reach the page');
        assert.equal(opened().length, 5, 'nothing else was opened');
        assert.equal(await zombieChildren(probe.child.pid), 0, 'finished openers are reaped');
    } finally {
        await cleanup.run();
    }
});

test(
    'only the top-level game document may call the bridge, at most one open per 300 ms, and the window never leaves the origin',
    { skip },
    async () => {
        const cleanup = cleanupList();
        try {
            const site = await startFixtureSite(cleanup);
            const display = await startX(cleanup);
            const home = tempDir(cleanup, 'veloxa-probe-');
            const opened = recordingOpener(home);
            const probe = startProgram(cleanup, probeBinary, {
                args: [join(home, 'profile'), site.address('rules.html')],
                env: hostEnv(display, home, { PATH: `${home}:${process.env.PATH}` }),
            });
            await windowOf(display, probe);

            const frames = await waitFor('the frames', () => site.reported('frames'));
            for (const [frame, result] of Object.entries(frames)) assert.notEqual(result, 'resolved', `${frame} frame`);
            assert.equal(frames.same, 'rejected', 'a same-origin frame has the function, and is refused');

            const still = await waitFor('the last step', () => site.reported('still'), 30000);
            assert.deepEqual(still, { href: site.address('rules.html'), popup: 'null' }, 'the page stayed');
            await sleep(500);
            assert.deepEqual(opened(), [
                '1:https://burst.example/0', // the other 299 calls came within 300 ms
                '1:https://away.example/',
                '1:https://form.example/?q=1',
                '1:https://refresh.example/',
                '1:http://localhost:47821/next.html', // another origin, even on this port
            ]);
            assert.equal(site.reported('next'), undefined, 'no refused page was loaded');
        } finally {
            await cleanup.run();
        }
    },
);

test('about:blank and a step back in history bring the window back to the page it was sent to', { skip }, async () => {
    const cleanup = cleanupList();
    try {
        const site = await startFixtureSite(cleanup);
        const display = await startX(cleanup);
        const home = tempDir(cleanup, 'veloxa-probe-');
        const probe = startProgram(cleanup, probeBinary, {
            args: [join(home, 'profile'), site.address('strand.html')],
            env: hostEnv(display, home),
        });
        await windowOf(display, probe);
        const first = await waitFor('the first visit', () => site.reported('strand-1'));
        assert.equal(first.href, site.address('strand.html'));
        // The page went to about:blank; the window came back.
        const second = await waitFor('the visit after about:blank', () => site.reported('strand-2'));
        assert.equal(second.href, site.address('strand.html'));
        // The page stepped back: to the blank start page and home again, or nowhere.
        const after = await waitFor(
            'the window home again after the step back',
            () => site.reported('strand-3') ?? site.reported('strand-stayed'),
        );
        assert.equal(after.href, site.address('strand.html'));
        await sleep(1000);
        assert.equal(site.reported('strand-4'), undefined, 'home once, not in a loop');
        assert.equal(probe.child.exitCode, null, 'the window still runs');
    } finally {
        await cleanup.run();
    }
});
