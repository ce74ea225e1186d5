// Small readers of file bytes: ASCII tags and little-endian words, as audio file formats use.

// The `n` bytes at `at` as text, one character a byte.
export const asciiAt = (bytes, at, n) => String.fromCharCode(...bytes.subarray(at, at + n));

// The unsigned 32-bit little-endian word at `at`.
export const u32At = (bytes, at) =>
    (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
