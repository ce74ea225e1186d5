// The song list's search: typed text matched against each song's title, singer and reading key.
export const search = { query: '' };

// Case, width and spacing do not matter: "ＡＢ c" finds "abc".
const fold = (text) =>
    String(text ?? '')
        .normalize('NFKC')
        .toLowerCase()
        .replace(/\s+/gu, '');

export function setQuery(text) {
    search.query = fold(text);
}

export function matchesQuery(song) {
    const q = search.query;
    if (!q) return true;
    return [song.title, song.singer, song.sortAs].some((t) => fold(t).includes(q));
}
