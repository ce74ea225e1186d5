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
