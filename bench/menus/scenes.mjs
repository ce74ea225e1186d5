// The menus as frame-rate scenes, in the shape bench/window's scene list takes: `path` (the page
// to open, given what the runner found), `settings` to boot with, `data` for `prepare`, and
// `prepare`, a page-side function run once the engine has booted that brings the page to the
// state to measure and resolves when it is there (it may leave something running, such as a
// scroll). Each prepare is self-contained: it is sent to the page as text.
const HUB = 'app_17knc8yw5v7';
// The pack with the longest song list, and the one holding the densest expert chart.
const LONG_PACK = 'app_17kncqhtjwc';
export const QUIET = {
    speed: 1,
    auto: true,
    chordHint: false,
    hitVol: 0.8,
    hitSet: 'none',
    endSet: 'none',
    keys: ['KeyD', 'KeyF', 'KeyJ', 'KeyK'],
};
const SECONDS = 10;

const menu = (name, path, prepare) => ({
    name,
    path: () => path,
    settings: QUIET,
    data: () => null,
    seconds: SECONDS,
    prepare,
});

export const MENU_SCENES = [
    menu('hub home', `/app/${HUB}/`, async () => {}),
    // The list scrolls up and down through all its rows the whole time, 6 px a frame.
    menu('song select, list scrolling', `/app/${LONG_PACK}/`, async () => {
        const list = document.getElementById('selList');
        let dir = 1;
        const scroll = () => {
            const end = list.scrollHeight - list.clientHeight;
            if (list.scrollTop >= end - 1) dir = -1;
            else if (list.scrollTop <= 0) dir = 1;
            list.scrollTop += 6 * dir;
            requestAnimationFrame(scroll);
        };
        requestAnimationFrame(scroll);
    }),
    menu('settings', `/app/${HUB}/`, async () => document.getElementById('btnSettings').click()),
    menu('workshop', `/app/${HUB}/`, async () => document.getElementById('btnWorkshop').click()),
];

// The densest expert chart of the long pack under autoplay, for comparing a run beside the menus.
export const RUN_SCENE = {
    name: 'densest expert chart, autoplay',
    path: () => `/app/${LONG_PACK}/`,
    settings: QUIET,
    data: () => null,
    seconds: SECONDS,
    prepare: async () => {
        const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
        const songs = window.VELOXAT.songs.filter((s) => s.charts && s.charts.expert);
        const song = songs.reduce((a, b) => (b.charts.expert.length > a.charts.expert.length ? b : a));
        for (let i = 0; window.VELOXA.mode !== 'playing'; i++) {
            if (i > 120) throw new Error('the run did not start');
            window.VELOXAT.startSongRun(song, 'expert');
            await pause(250);
        }
        await pause(3000); // past the lead-in
    },
};
