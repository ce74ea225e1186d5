// The longest gap between two frames of a workshop page while something it does runs.

// The longest gap between two frames while `act` runs and until the hint line shows a text
// that starts with `done` (any text when `done` is empty); with what `act` gave.
export async function longestGap(page, act, done = '') {
    await page.evaluate(() => {
        document.getElementById('wsHint').textContent = '';
        const g = { max: 0, last: performance.now(), on: true };
        window.__gaps = g;
        const step = (t) => {
            g.max = Math.max(g.max, t - g.last);
            g.last = t;
            if (g.on) requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
    });
    const result = await act();
    await page.waitForFunction(
        (d) => {
            const text = document.getElementById('wsHint').textContent;
            return text !== '' && text.startsWith(d);
        },
        done,
        { timeout: 60000 },
    );
    // Two more frames, so a stall at the very end is counted too.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const max = await page.evaluate(() => {
        window.__gaps.on = false;
        return window.__gaps.max;
    });
    return { max, result };
}
