// What can still be read from JSON text whose tail was cut off.
// That is the text up to the last value that closed inside an object or array, with the
// brackets still open closed after it.

const CLOSER = { '{': '}', '[': ']' };

// The parsed value, or undefined when not even that reads. One pass over the text, one parse.
export function salvageJson(text) {
    const open = [];
    let inString = false;
    let cut = -1;
    let cutDepth = 0;
    for (let i = 0; i < text.length; i++) {
        const c = text[i];
        if (inString) {
            if (c === '\\') i++;
            else if (c === '"') inString = false;
        } else if (c === '"') {
            inString = true;
        } else if (c === '{' || c === '[') {
            open.push(c);
        } else if (c === '}' || c === ']') {
            open.pop();
            cut = i + 1;
            cutDepth = open.length;
            if (!cutDepth) break;
        }
    }
    if (cut < 0) return undefined;
    // Only brackets opened after the cut were pushed since: the ones below it are as they were.
    const tail = open
        .slice(0, cutDepth)
        .reverse()
        .map((o) => CLOSER[o])
        .join('');
    try {
        return JSON.parse(text.slice(0, cut) + tail);
    } catch {
        return undefined;
    }
}
