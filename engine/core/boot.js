// Page start: the order in which every module is brought up, and the moves each screen is given.
import { PAGE, setPage } from './page.js';
import { byId } from './dom.js';
import { bindUi, layoutAhead } from './screens.js';
import { installDebugHandles } from './debug.js';
import { installEffects } from './effects.js';
import { installHitErrors } from './hit-errors.js';
import { installInput } from './input.js';
import { installPause } from './pause.js';
import { installResults } from './results.js';
import { loadSettings } from './settings.js';
import { syncSettingsUI, openSettings, installSettingsScreen } from './settings-screen.js';
import { openCalibration, leaveCalibration, installCalibration } from './calibration-screen.js';
import * as flow from './flow.js';
import { setHitSources, installHitSounds } from '../audio/hits.js';
import { installGuide, closeGuide } from '../audio/guide.js';
import { warmAudioOutput } from '../audio/context.js';
import { initSongs } from '../library/catalog.js';
import { loadSortMode } from '../library/sort.js';
import { installSelect } from '../library/select.js';
import { computeLayout } from '../presentation/layout.js';
import { installLayout, resize } from '../presentation/resize.js';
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
    installInput({ trans: flow.cancelTrans, select: flow.goHome, guide: closeGuide, calibrate: leaveCalibration });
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
    if (!PAGE.hub) flow.openSelect();
    installDebugHandles();
    resize();
    computeLayout();
    syncSettingsUI();
    startFrameLoop(flow.update);
    warmAudioOutput();
    if (PAGE.hub) layoutAhead();
}
