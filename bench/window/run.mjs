// Frames per second and frame gaps of each scene (bench/window/scenes.mjs) in the game's own
// window (veloxa-window-probe: the game's window kit) beside a plain headed Chromium app window
// in the same run, on all cores and pinned to two; then ten starts of the game's window on the
// hub: start to first contentful paint, to fonts settled, and how many light frames showed.
//
//   unshare -n sh -c 'ip link set lo up && node bench/window/run.mjs'
//
// It needs the port 47821 (hence the private network namespace), Xvfb, openbox, ffmpeg and
// taskset. VELOXA_SERVE and VELOXA_BUILD_DIR name other builds, as for the tests.
import { loadavg, cpus } from 'node:os';
import { startHarness, startServer, HUB } from '../../tests/e2e/harness.mjs';
import {
    probeBinary,
    cleanupList,
    tempDir,
    startX,
    startWindowManager,
    startProgram,
    waitFor,
    sleep,
    recordBox,
} from '../../tests/host/x11.mjs';
import { densestExpertChart } from '../densest_chart.mjs';
import { startRelay } from './relay.mjs';
import { pageProbe } from './page_probe.mjs';
import { SCENES } from './scenes.mjs';

const ORIGIN = 'http://127.0.0.1:47821';
const STARTS = 10;
const sandbox = process.getuid() === 0 ? ['--no-sandbox', '--test-type'] : [];

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

// The two windows, each started on an address with a fresh profile, optionally under taskset.
const WINDOWS = {
    'game window': (address, profile) => [probeBinary, [profile, address]],
    'headed Chromium': (address, profile) => [
        'chromium',
        [
            `--app=${address}`,
            `--user-data-dir=${profile}`,
            '--window-size=1280,720',
            '--window-position=320,180',
            '--no-first-run',
            '--no-default-browser-check',
            '--password-store=basic',
            '--autoplay-policy=no-user-gesture-required',
            ...sandbox,
        ],
    ],
};

function startWindow(cleanup, kind, address, home, cores) {
    const [binary, args] = WINDOWS[kind](address, tempDir(cleanup, 'veloxa-bench-profile-'));
    const env = { PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: home, DISPLAY: process.env.DISPLAY };
    return cores
        ? startProgram(cleanup, 'taskset', { args: ['-c', cores, binary, ...args], env })
        : startProgram(cleanup, binary, { args, env });
}

async function stop(program) {
    program.child.kill('SIGTERM');
    await Promise.race([program.exited, sleep(5000)]);
    program.child.kill('SIGKILL');
    await sleep(500); // the browser's helpers go with it
}

async function measureScene(cleanup, relay, kind, scene, found, home, cores) {
    relay.setProbe(pageProbe(scene, scene.data(found)));
    const since = Date.now();
    const program = startWindow(cleanup, kind, ORIGIN + scene.path(found), home, cores);
    try {
        const { data } = await waitFor(
            'the frame report',
            () => relay.next('frames', since),
            (scene.seconds + 120) * 1000,
        );
        if (data.error) throw new Error(`${scene.name} in ${kind}: ${data.error}`);
        const sorted = data.gaps.slice().sort((a, b) => a - b);
        return {
            fps: +(data.gaps.length / (data.ms / 1000)).toFixed(1),
            gapMs: Object.fromEntries(
                [50, 95, 99, 100].map((p) => [p === 100 ? 'max' : `p${p}`, +percentile(sorted, p).toFixed(1)]),
            ),
            mode: data.mode,
        };
    } finally {
        await stop(program);
    }
}

async function measureStart(cleanup, relay, display, home) {
    relay.setProbe(pageProbe({ prepare: () => new Promise(() => {}), seconds: 0 }, null));
    // A light frame (mean grey above 128) is the white window this must never show.
    const recording = recordBox(display, { x: 320, y: 180, width: 1280, height: 720 }, 4, 30);
    await sleep(300); // the grab is running before the window starts
    const since = Date.now();
    const program = startWindow(cleanup, 'game window', `${ORIGIN}/app/${HUB}/`, home);
    try {
        const paint = await waitFor('the hub painted', () => relay.next('paint', since), 60000);
        const fonts = await waitFor('the fonts', () => relay.next('fonts', since), 60000);
        const frames = await recording;
        return {
            paintMs: Math.round(paint.data.at - since),
            fontsMs: Math.round(fonts.data.at - since),
            lightFrames: frames.filter((f) => f.mean > 128).length,
        };
    } finally {
        await stop(program);
    }
}

const cleanup = cleanupList();
try {
    const h = await startHarness();
    const densest = await densestExpertChart(h).finally(() => h.close());
    const upstream = await startServer();
    cleanup.add(() => upstream.stop());
    const display = await startX(cleanup);
    process.env.DISPLAY = display;
    await startWindowManager(cleanup, display);
    const home = tempDir(cleanup, 'veloxa-bench-window-');
    const relay = await startRelay(upstream.port, cleanup);
    const found = { densest };

    const frames = [];
    for (const cores of [null, '0,1']) {
        for (const scene of SCENES) {
            for (const kind of Object.keys(WINDOWS)) {
                const result = await measureScene(cleanup, relay, kind, scene, found, home, cores);
                frames.push({ scene: scene.name, window: kind, cores: cores ?? 'all', ...result });
                console.error(JSON.stringify(frames.at(-1)));
            }
        }
    }
    const starts = [];
    for (let i = 0; i < STARTS; i++) starts.push(await measureStart(cleanup, relay, display, home));
    const sortedBy = (key) => starts.map((s) => s[key]).sort((a, b) => a - b);
    console.log(
        JSON.stringify(
            {
                densest: { pack: densest.pack, title: densest.title, notes: densest.n },
                frames,
                starts: {
                    count: STARTS,
                    paintMs: { median: percentile(sortedBy('paintMs'), 50), max: sortedBy('paintMs').at(-1) },
                    fontsMs: { median: percentile(sortedBy('fontsMs'), 50), max: sortedBy('fontsMs').at(-1) },
                    lightFrames: starts.reduce((n, s) => n + s.lightFrames, 0),
                    each: starts,
                },
                loadAverage: loadavg().map((x) => +x.toFixed(1)),
                cores: cpus().length,
            },
            null,
            2,
        ),
    );
} finally {
    await cleanup.run();
}
