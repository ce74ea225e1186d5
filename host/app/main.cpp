// VELOXA: claims the port, serves the embedded site and shows it in the game window.
#include "browser_environment.hpp"
#include "data_folder.hpp"
#include "data_folder_probe.hpp"
#include "environment.hpp"
#include "message_box.hpp"
#include "messages.hpp"
#include "open_external.hpp"
#include "server/listener.hpp"
#include "server/site_server.hpp"
#include "site/handler.hpp"
#include "window.hpp"
#include "window_icons.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

constexpr std::uint16_t listenPort = 47821;
constexpr auto headerReadLimit = std::chrono::seconds(10);
const char* const siteOrigin = "http://127.0.0.1:47821";
// A request body or a response that stops moving for this long ends its connection.
constexpr auto stallLimit = std::chrono::seconds(60);
const char* const startPage = "http://127.0.0.1:47821/app/app_17knc8yw5v7/";

} // namespace

int main() {
    using namespace veloxa;

    // The port is the single-instance guard, so it is claimed before anything else starts.
    std::optional<server::Listener> listener = server::openListener(listenPort);
    if (!listener) {
        platform::messageBox(app::portTakenMessage, app::messageCaption);
        return 0;
    }

    // Declared before the server so that, on every way out, the window is destroyed last.
    std::unique_ptr<window::Window> gameWindow;

    server::SiteServer siteServer(std::move(*listener), site::makeHandler(),
                                  {.header = headerReadLimit, .stall = stallLimit});
    siteServer.start();

    platform::setEnvironmentValue(app::browserArgumentsVariable, app::browserArguments);
    const auto dataFolder = platform::browserDataFolder(platform::currentFolderEnvironment());
    if (auto problem = platform::probeDataFolder(dataFolder)) {
        platform::messageBox(app::dataFolderMessage(*problem, dataFolder), app::messageCaption);
        return 0;
    }

    gameWindow = window::createWindow({.dataFolder = dataFolder,
                                       .title = "VELOXA",
                                       .width = 1280,
                                       .height = 720,
                                       .icons = app::windowIcons(),
                                       .centre = true,
                                       .autoFocus = true,
                                       .debug = false,
                                       .origin = siteOrigin});
    if (!gameWindow) {
        platform::messageBox(app::noWindowMessage, app::messageCaption);
        return 0;
    }

    bridge::installLinkBridge(*gameWindow);
    gameWindow->navigate(startPage);
    gameWindow->run();

    siteServer.close();
    return 0;
}
