// Standard Base64 between bytes and text: the hit samples and embedded chart music; long
// buffers a slice per task.
import { nextTask } from './tasks.js';

// A multiple of 3, so slice encodings join without inner padding; it bounds each string.
const SLICE = 32766;

export function base64Encode(bytes) {
    let out = '';
    for (let i = 0; i < bytes.length; i += SLICE) {
        out += btoa(String.fromCharCode.apply(null, bytes.subarray(i, i + SLICE)));
    }
    return out;
}

// Throws on text that is not Base64. The browser's own decoder, where it has one, is many times
// faster than the loop: the hit samples decode for every new audio context.
export function base64Decode(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const bin = atob(text);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return bytes;
}

// Long texts and buffers a slice per task, so neither way holds the page: music embedded in a
// chart file runs to tens of megabytes.
const TASK_BYTES = 1536 * 1024;

// The Base64 text of the bytes as a list of pieces, each passed through `wrap` in its own task
// (a file made of them converts each piece there rather than all at once at the end).
export async function base64EncodePieces(bytes, wrap = (text) => text) {
    const pieces = [];
    for (let i = 0; i < bytes.length; i += TASK_BYTES) {
        if (i > 0) await nextTask();
        pieces.push(wrap(base64Encode(bytes.subarray(i, i + TASK_BYTES))));
    }
    return pieces;
}

// Base64 given as text or as its ASCII bytes (cut out of a file without being made a string);
// rejects on what is not Base64.
export async function base64DecodeSliced(source) {
    const latin1 = typeof source === 'string' ? null : new TextDecoder('latin1');
    const piece = (from, to) => (latin1 ? latin1.decode(source.subarray(from, to)) : source.slice(from, to));
    const step = (TASK_BYTES / 3) * 4;
    const parts = [];
    let size = 0;
    for (let i = 0; i < source.length; i += step) {
        if (i > 0) await nextTask();
        const part = base64Decode(piece(i, i + step));
        parts.push(part);
        size += part.length;
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
        // New memory is made real as it is first written: 64 MB of it takes about 90 ms.
        await nextTask();
        bytes.set(part, at);
        at += part.length;
    }
    return bytes;
}

// A copy of the bytes, made a slice per task.
export async function copyInTasks(bytes) {
    const copy = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; i += TASK_BYTES) {
        if (i > 0) await nextTask();
        copy.set(bytes.subarray(i, i + TASK_BYTES), i);
    }
    return copy;
}
