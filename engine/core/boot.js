// Page start: the order in which every module is brought up, and the moves each screen is given.
import { PAGE, setPage } from './page.js';
import { byId } from './dom.js';
import { bindUi, layoutAhead } from './screens.js';
import { installDebugHandles } from './debug.js';
import { installEffects } from './effects.js';
import { installHitErrors } from './hit-errors.js';
import { installInput } from './input.js';
import { installRetry } from './retry.js';
import { installMenuKeys, selectKeys, transKeys } from './menu-keys.js';
import { installPause } from './pause.js';
import { installResults } from './results.js';
import { loadSettings, SETTINGS_KEY } from './settings.js';
import { BEST_KEY, mergeBest } from './best.js';
import { restoreDurable } from './durable-store.js';
import { syncSettingsUI, openSettings, leaveSettings, installSettingsScreen } from './settings-screen.js';
import { openCalibration, leaveCalibration, installCalibration } from './calibration-screen.js';
import * as flow from './flow.js';
import { setHitSources, installHitSounds } from '../audio/hits.js';
import { installGuide, closeGuide } from '../audio/guide.js';
import { warmAudioOutput } from '../audio/context.js';
import { applyVolumes } from '../audio/volume.js';
import { initSongs } from '../library/catalog.js';
import { loadSortMode, SORT_KEY } from '../library/sort.js';
import { installSelect, moveCursor, moveDiff, beginSong, focusSearch, escapeSelect } from '../library/select.js';
import { startNow } from '../library/transition.js';
import { computeLayout } from '../presentation/layout.js';
import { installLayout, resize } from '../presentation/resize.js';
import { installMenuScale } from '../presentation/menu-scale.js';
import { startFrameLoop } from '../presentation/frame.js';
import { installWorkshop } from '../workshop/screen.js';

export function boot(page, hits) {
    setPage(page);
    bindUi();
    setHitSources(hits);
    installHitSounds();
    installEffects();
    installHitErrors();
    installLayout();
    flow.installNavigation();
    installInput({
        trans: flow.cancelTrans,
        select: () => escapeSelect(flow.goHome),
        guide: closeGuide,
        calibrate: leaveCalibration,
        settings: leaveSettings,
        about: flow.goHome,
        result: flow.leaveResult,
    });
    installRetry({ restart: flow.restartRun });
    const songKeys = { cursor: moveCursor, diff: moveDiff, start: beginSong, search: focusSearch };
    installMenuKeys({ trans: transKeys(startNow), ...(PAGE.hub ? {} : { select: selectKeys(songKeys) }) });
    installMenuScale();
    installPause({ restart: flow.restartRun, quit: flow.quitRun });
    installResults({ retry: flow.restartRun, back: flow.leaveResult });
    installSelect({ play: flow.startTransition, back: flow.goHome });
    installSettingsScreen({ home: flow.showHome, goHome: flow.goHome, calibrate: openCalibration });
    installCalibration({ back: openSettings });
    installGuide({ startTutorial: flow.startTutorial, home: flow.showHome, hub: PAGE.hub });
    installWorkshop({ showHome: flow.showHome, trial: flow.wsTrial, hub: PAGE.hub });
    flow.registerFlowHooks();

    loadSortMode();
    initSongs(page.songs, (id) => byId(id)?.textContent);
    loadSettings();
    applyVolumes();
    if (!PAGE.hub) flow.openSelect();
    installDebugHandles();
    resize();
    computeLayout();
    syncSettingsUI();
    startFrameLoop(flow.update);
    warmAudioOutput();
    if (PAGE.hub) layoutAhead();
    // Records a dead browser never wrote to disk come back from their durable copies, and the
    // page starts again on them: only after such a loss does this reload.
    restoreDurable([SETTINGS_KEY, BEST_KEY, SORT_KEY], { [BEST_KEY]: mergeBest }).then((changed) => {
        if (changed) location.reload();
    });
}
