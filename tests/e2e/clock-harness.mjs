// A clock harness for timing tests: the page's audio contexts read a virtual clock the test
// knows exactly, animation frames run only when the test asks for them, and key and pointer
// events are sent through the DevTools protocol with the event time the test chooses.
//
// The virtual clock behaves like the real one in the ways that matter for judging: `currentTime`
// moves in steps (the audio thread renders in blocks; 10 ms here), and `getOutputTimestamp()` pairs
// a context time with a page time while lagging `currentTime` by an output latency (35 ms here).
// The true context time at page time p is `__clock.at(p)`, the upper edge of the steps.
//
//   await installClock(page);                 // before goto
//   await page.evaluate(() => __clock.hold()); // frames on demand: await __clock.frame()
//   await page.evaluate(() => __clock.frame(() => __clock.skip(4))); // song time 4, then a frame
//   await pressAt(page, 'KeyD', pageMs);      // key down and up stamped at page time pageMs
export function installClock(page, { step = 0.01, latency = 0.035 } = {}) {
    return page.addInitScript(
        ({ step, latency }) => {
            const clock = {
                c0: 0,
                p0: performance.now(),
                suspended: false,
                frozen: false,
                step,
                latency,
                lastRead: 0,
                held: false,
                pending: [],
                lastFrame: 0,
                starts: [],
            };
            const rate = () => (clock.suspended || clock.frozen ? 0 : 1);
            let r = 1;
            clock.at = (p = performance.now()) => clock.c0 + ((p - clock.p0) / 1000) * r;
            // Page time at which the running clock reads context time c.
            clock.pageAt = (c) => clock.p0 + (c - clock.c0) * 1000;
            const rebase = () => {
                const now = performance.now();
                clock.c0 = clock.at(now);
                clock.p0 = now;
                r = rate();
            };
            clock.freeze = () => {
                clock.frozen = true;
                rebase();
            };
            clock.run = () => {
                clock.frozen = false;
                rebase();
            };
            // Context time c from now on: a frame that a busy machine runs late is put back at
            // the moment it was meant for.
            clock.setAt = (c) => {
                clock.c0 = c;
                clock.p0 = performance.now();
                r = rate();
            };
            // Song time x from now on, through the page's own hook; returns the run's new t0.
            clock.skip = (x) => {
                window.VELOXAT.skip(x);
                return clock.lastRead - x;
            };
            clock.contexts = [];

            const Real = window.AudioContext;
            window.AudioContext = function (...args) {
                const ctx = new Real(...args);
                clock.contexts.push(ctx);
                Object.defineProperty(ctx, 'currentTime', {
                    get() {
                        const v = clock.at();
                        clock.lastRead = clock.step ? Math.floor(v / clock.step + 1e-9) * clock.step : v;
                        return clock.lastRead;
                    },
                });
                ctx.getOutputTimestamp = () => {
                    const now = performance.now();
                    return { contextTime: clock.at(now) - clock.latency, performanceTime: now };
                };
                const suspend = ctx.suspend.bind(ctx);
                const resume = ctx.resume.bind(ctx);
                ctx.suspend = () => {
                    clock.suspended = true;
                    rebase();
                    return suspend();
                };
                ctx.resume = () => {
                    clock.suspended = false;
                    rebase();
                    return resume();
                };
                return ctx;
            };

            // Every scheduled start of a source node: what it plays, when and from where.
            const start = AudioScheduledSourceNode.prototype.start;
            AudioScheduledSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
                clock.starts.push({ node: this, when, offset, buffer: this.buffer?.duration ?? null });
                return start.call(this, when, offset, ...rest);
            };

            const raf = window.requestAnimationFrame.bind(window);
            window.requestAnimationFrame = (cb) => {
                if (!clock.held) return raf(cb);
                clock.pending.push(cb);
                return 0;
            };
            // Frames from now on only through frame(); the frame already asked for still runs.
            clock.hold = async () => {
                clock.held = true;
                await new Promise((done) => setTimeout(done, 50));
            };
            clock.release = () => {
                clock.held = false;
                for (const cb of clock.pending.splice(0)) raf(cb);
            };
            // One frame, at least 20 ms after the last (the game skips closer frames); `before`
            // runs right ahead of it, after the wait.
            clock.frame = async (before) => {
                const wait = clock.lastFrame + 20 - performance.now();
                if (wait > 0) await new Promise((done) => setTimeout(done, wait));
                before?.();
                clock.lastFrame = performance.now();
                for (const cb of clock.pending.splice(0)) cb(clock.lastFrame);
                return window.VELOXA?.songTime;
            };
            // Resolves once page time has reached ms.
            clock.until = (ms) =>
                new Promise((done) => {
                    const poll = () => (performance.now() >= ms ? done() : setTimeout(poll, 1));
                    poll();
                });
            window.__clock = clock;
        },
        { step, latency },
    );
}

const KEY_INFO = {
    KeyD: ['d', 68],
    KeyF: ['f', 70],
    KeyJ: ['j', 74],
    KeyK: ['k', 75],
};

async function cdp(page) {
    page.__cdp ??= await page.context().newCDPSession(page);
    page.__origin ??= await page.evaluate(() => performance.timeOrigin);
    return page.__cdp;
}

// The protocol takes event times in seconds since the epoch.
const stamp = (page, ms) => (page.__origin + ms) / 1000;

export async function keyAt(page, type, code, ms) {
    const session = await cdp(page);
    const [key, vk] = KEY_INFO[code];
    await session.send('Input.dispatchKeyEvent', {
        type: type === 'down' ? 'keyDown' : 'keyUp',
        code,
        key,
        windowsVirtualKeyCode: vk,
        timestamp: stamp(page, ms),
    });
}

export async function pressAt(page, code, ms) {
    await keyAt(page, 'down', code, ms);
    await keyAt(page, 'up', code, ms);
}

export async function pointerAt(page, x, y, ms) {
    const session = await cdp(page);
    for (const type of ['mousePressed', 'mouseReleased']) {
        await session.send('Input.dispatchMouseEvent', {
            type,
            x,
            y,
            button: 'left',
            clickCount: 1,
            timestamp: stamp(page, ms),
        });
    }
}

// Lane centres of the playfield at the page's size, by the layout rule of the game.
export function laneCentres(page) {
    return page.evaluate(() => {
        const laneW = Math.min(126, Math.max(52, innerWidth * 0.185));
        const fieldX = (innerWidth - 4 * laneW) / 2;
        return [0, 1, 2, 3].map((l) => fieldX + l * laneW + laneW / 2);
    });
}
