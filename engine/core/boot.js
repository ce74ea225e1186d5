// Page start: the order in which every module is brought up.
import { PAGE, setPage } from './page.js';
import { bindUi, installNavigation } from './screens.js';
import { installDebugHandles } from './debug.js';
import { installInput } from './input.js';
import { installPause } from './pause.js';
import { installResults } from './results.js';
import { loadSettings } from './settings.js';
import { syncSettingsUI, installSettingsScreen } from './settings-screen.js';
import { setHitSources } from '../audio/hits.js';
import { installGuide } from '../audio/guide.js';
import { initSongs } from '../library/catalog.js';
import { loadSortMode } from '../library/sort.js';
import { openSelect, installSelect } from '../library/select.js';
import { installLayout, resize, computeLayout } from '../presentation/layout.js';
import { startFrameLoop } from '../presentation/frame.js';
import { installWorkshop } from '../workshop/screen.js';

export function boot(page, hits) {
    setPage(page);
    bindUi();
    setHitSources(hits);
    installLayout();
    installNavigation();
    installInput();
    installPause();
    installResults();
    installSelect();
    installSettingsScreen();
    installGuide();
    installWorkshop();

    loadSortMode();
    initSongs(page.songs);
    loadSettings();
    if (!PAGE.hub) openSelect();
    installDebugHandles();
    resize();
    computeLayout();
    syncSettingsUI();
    startFrameLoop();
}
