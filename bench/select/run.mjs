// Song row click to a ready play button ("开始游玩") in headless Chromium against the real server
// and site: the loader fetches (from the browser's stored copy after the first round) and
// decodes the song, so this is mostly decoding time. Timed in the page, from the click to the
// mutation that sets the button's text.
//
//   node bench/select/run.mjs [--rounds N] [--songs N]
//
// VELOXA_SERVE names the server binary (as for the browser tests).
import { cpus, loadavg } from 'node:os';
import { PACKS, startHarness, waitForBoot } from '../../tests/e2e/harness.mjs';

const arg = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const rounds = arg('--rounds', 3);
const songCount = arg('--songs', 8);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const h = await startHarness();
try {
    // The pack with the most songs; its largest files are the ones the budget speaks of.
    const page = await h.open(`/app/${PACKS[1]}/`);
    await waitForBoot(page);
    await page.waitForFunction(() => document.getElementById('playBtn')?.textContent === '开始游玩');
    const sizes = await page.evaluate(async () =>
        Promise.all(
            window.VELOXAT.songs.map(async (s) => {
                const r = await fetch(s.audio, { method: 'HEAD' });
                return { id: s.id, title: s.title, bytes: Number(r.headers.get('content-length')) };
            }),
        ),
    );
    const chosen = sizes.sort((a, b) => b.bytes - a.bytes).slice(0, songCount);

    const perRound = [];
    for (let r = 0; r < rounds; r++) {
        const times = [];
        for (const { title } of chosen) {
            times.push(
                await page.evaluate(
                    (title) =>
                        new Promise((done) => {
                            const rows = [...document.querySelectorAll('#selList .song-item')];
                            const row = rows.find((el) => el.querySelector('.stitle')?.textContent === title);
                            // A click on the cursor's own row loads nothing, so it is not timed.
                            if (!row || row.classList.contains('on')) return done(NaN);
                            // The panel is drawn anew on a click, so the button is looked up at each change.
                            const ready = () => {
                                const btn = document.getElementById('playBtn');
                                return btn && btn.textContent === '开始游玩' && !btn.disabled;
                            };
                            let t0 = 0;
                            const seen = new MutationObserver(() => {
                                if (ready()) {
                                    seen.disconnect();
                                    done(performance.now() - t0);
                                }
                            });
                            seen.observe(document.getElementById('selInfo'), {
                                childList: true,
                                characterData: true,
                                subtree: true,
                                attributes: true,
                            });
                            t0 = performance.now();
                            row.click();
                        }),
                    title,
                ),
            );
        }
        perRound.push(times.filter((t) => !Number.isNaN(t)));
    }

    console.log(`machine: ${cpus().length} cores (${cpus()[0].model}), load average ${loadavg()[0].toFixed(1)}`);
    console.log(`songs: ${chosen.map((c) => `${c.id} ${c.bytes} B`).join(', ')}`);
    perRound.forEach((t, i) =>
        console.log(
            `round ${i + 1}${i === 0 ? ' (cold browser cache)' : ''}: median ${median(t).toFixed(0)} ms, max ${Math.max(...t).toFixed(0)} ms`,
        ),
    );
} finally {
    await h.close();
}
