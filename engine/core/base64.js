// Standard Base64 between bytes and text: the hit samples and embedded chart music.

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
const TASK_BYTES = 3 * 1024 * 1024;
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// The Base64 text of the bytes, as a list of pieces to be joined (or handed to a Blob as they are).
export async function base64EncodePieces(bytes) {
    const pieces = [];
    for (let i = 0; i < bytes.length; i += TASK_BYTES) {
        if (i > 0) await nextTask();
        pieces.push(base64Encode(bytes.subarray(i, i + TASK_BYTES)));
    }
    return pieces;
}

// Rejects on text that is not Base64.
export async function base64DecodeSliced(text) {
    const step = (TASK_BYTES / 3) * 4;
    const parts = [];
    let size = 0;
    for (let i = 0; i < text.length; i += step) {
        if (i > 0) await nextTask();
        const part = base64Decode(text.slice(i, i + step));
        parts.push(part);
        size += part.length;
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
    }
    return bytes;
}
