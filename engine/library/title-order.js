// The title order of songs: a sort key per song and an ordinal comparison.
const LEADING_NOISE = /^[\s\-[('"「『]+/u;

export function songKey(song) {
    if (song.sortAs) return String(song.sortAs).toLowerCase();
    const rest = String(song.title ?? '').replace(LEADING_NOISE, '');
    if (/^[A-Za-z]/.test(rest)) return rest.toLowerCase();
    // Titles that open with no Latin letter go ahead of every Latin-keyed one.
    return '\0' + rest;
}

// Ordinal comparison by UTF-16 code units; no locale rules.
export function cmpTitle(a, b) {
    const x = songKey(a);
    const y = songKey(b);
    return x < y ? -1 : x > y ? 1 : 0;
}
