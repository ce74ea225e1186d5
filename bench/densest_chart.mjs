// The densest chart the packs ship: the expert chart with the most notes over all pack pages;
// ties go to the one with more judgement units (holds count twice), then to the shorter song.
import { PACKS, waitForBoot } from '../tests/e2e/harness.mjs';

function denser(a, b) {
    if (a.n !== b.n) return a.n > b.n;
    if (a.units !== b.units) return a.units > b.units;
    return a.dur < b.dur;
}

// h: a started browser-test harness.
export async function densestExpertChart(h) {
    let best = null;
    for (const id of PACKS) {
        const page = await h.open(`/app/${id}/`);
        await waitForBoot(page);
        const found = await page.evaluate(() =>
            window.VELOXAT.songs
                .filter((s) => s.charts && s.charts.expert)
                .map((s) => {
                    const chart = s.charts.expert;
                    const units = chart.length + chart.filter((c) => c.length > 2).length;
                    return { id: s.id, title: s.title, dur: s.dur, n: chart.length, units };
                }),
        );
        for (const s of found) if (!best || denser(s, best)) best = { ...s, pack: id };
        await page.context().close();
    }
    return best;
}
