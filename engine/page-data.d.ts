// The page data the site build provides as virtual modules, and the debug handles on window.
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
