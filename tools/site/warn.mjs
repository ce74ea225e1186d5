// Missing generated content is not fatal while the content work is in progress: the build goes
// on with what exists and says what it left out.
export function warn(msg) {
    console.warn(`site build: warning: ${msg}`);
}
