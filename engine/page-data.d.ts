// The page data the site build provides as virtual modules, the debug handles on window, and
// the browser's Base64 decoder, newer than the type library.
declare module 'veloxa:page' {
    const page: { id: string; hub: boolean; songs: object[] };
    export default page;
}
declare module 'veloxa:hits' {
    const hits: Record<string, string>;
    export default hits;
}
interface Window {
    VELOXA: object;
    VELOXAT: object;
    VELOXAW: object;
}
interface Uint8ArrayConstructor {
    fromBase64?(text: string): Uint8Array;
}
