// The undo history of the note list, in compact steps rather than copies.
// A step is a placed note (undone by taking it out again), a deleted note with its place, or a
// whole list packed as numbers (a clear, and the step an import leaves). At most UNDO_MAX steps
// and at most UNDO_BYTES of packed lists besides the newest step, so a million-note chart
// cannot fill the memory.
import { WS, UNDO_MAX, wsBound } from './state.js';

export const UNDO_BYTES = 48 * 2 ** 20;

// Time, lane and hold length of each note, in list order.
function pack(notes) {
    const a = new Float64Array(notes.length * 3);
    notes.forEach((n, i) => {
        a[i * 3] = n.t;
        a[i * 3 + 1] = n.l;
        a[i * 3 + 2] = n.h;
    });
    return a;
}

function unpack(a) {
    const notes = new Array(a.length / 3);
    for (let i = 0; i < notes.length; i++) notes[i] = { t: a[i * 3], l: a[i * 3 + 1], h: a[i * 3 + 2] };
    return notes;
}

const bytesOf = (step) => (step.list ? step.list.byteLength : 0);

function push(step) {
    WS.undo.push(step);
    let bytes = WS.undo.reduce((sum, s) => sum + bytesOf(s), 0);
    while (WS.undo.length > UNDO_MAX || (WS.undo.length > 1 && bytes > UNDO_BYTES)) bytes -= bytesOf(WS.undo.shift());
}

export const wsPushPlaced = (note) => push({ placed: note });
export const wsPushDeleted = (note, at) => push({ deleted: note, at });
export const wsPushList = (notes) => push({ list: pack(notes) });

// The placed note by value: a list restored from numbers holds equal notes, not the same ones.
function indexOfNote(n) {
    for (let i = wsBound(n, false); i < WS.notes.length; i++) {
        const m = WS.notes[i];
        if (m.t !== n.t || m.l !== n.l) break;
        if (m.h === n.h) return i;
    }
    return -1;
}

// Undoes the newest step on the notes; false with an empty history.
export function wsTakeUndo() {
    const step = WS.undo.pop();
    if (!step) return false;
    if (step.list) WS.notes = unpack(step.list);
    else if (step.placed) {
        const i = indexOfNote(step.placed);
        if (i >= 0) WS.notes.splice(i, 1);
    } else WS.notes.splice(step.at, 0, step.deleted);
    return true;
}

// An import replaces the list and pushes nothing: the newest step, made against the list that
// goes, becomes that list as it was before the step, so undo still gives what it gave before.
export function wsUndoRebase() {
    const step = WS.undo.at(-1);
    if (!step || step.list) return;
    wsTakeUndo();
    wsPushList(WS.notes);
}
