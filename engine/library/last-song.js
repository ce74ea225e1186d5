// The song and difficulty last picked on each pack page, kept across page loads.
const LAST_KEY = 'veloxa.lastSong.v1';

function readAll() {
    try {
        const rec = JSON.parse(localStorage.getItem(LAST_KEY) ?? '{}');
        return rec && typeof rec === 'object' && !Array.isArray(rec) ? rec : {};
    } catch {
        return {};
    }
}

// { id, diff } as last saved for the page, or null.
export function loadLastSong(pageId) {
    const rec = readAll()[pageId];
    if (!rec || typeof rec.id !== 'string' || typeof rec.diff !== 'string') return null;
    return { id: rec.id, diff: rec.diff };
}

export function saveLastSong(pageId, id, diff) {
    const all = readAll();
    all[pageId] = { id, diff };
    try {
        localStorage.setItem(LAST_KEY, JSON.stringify(all));
    } catch {
        // The cursor then lives only as long as the page.
    }
}
