// What bench/window measures in each window: a list of scenes. A scene names the page it opens
// (`path`), the settings the page boots with, and `prepare`, a page-side function (run once the
// engine has booted, with the scene's `data`) that brings the page to the state to measure and
// resolves when it is there. Frames are then timed for `seconds`. Add a menu or screen by
// adding an entry; `data` is filled in by the runner from what it found (the densest chart).
import { MENU_SCENES, QUIET } from '../menus/scenes.mjs';

export const SCENES = [
    {
        name: 'densest expert chart, autoplay',
        path: (found) => `/app/${found.densest.pack}/`,
        settings: QUIET,
        data: (found) => found.densest,
        seconds: 20,
        // Chooses the song's row as a player would (that loads its music), then starts the run.
        prepare: async (song) => {
            const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
            const entry = window.VELOXAT.songs.find((s) => s.id === song.id);
            const row = [...document.querySelectorAll('#selList .song-item')].find(
                (r) => r.querySelector('.stitle')?.textContent === song.title,
            );
            row?.click();
            for (let i = 0; window.VELOXA.mode !== 'playing'; i++) {
                if (i > 120) throw new Error('the run did not start');
                window.VELOXAT.startSongRun(entry, 'expert');
                await pause(250);
            }
            await pause(3000); // past the lead-in
        },
    },
    // The menus, each at the display's rate behind its glass card.
    ...MENU_SCENES,
];
