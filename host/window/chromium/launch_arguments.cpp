/*
 * Turns the settings into switches and puts the extra arguments after them, so that a repeated
 * switch there wins over the one set here. The feature list is added last, once the extra
 * arguments have been searched for more entries.
 */
#include "launch_arguments.hpp"

#include <sstream>
#include <string_view>

namespace veloxa::window::chromium {
namespace {

constexpr std::string_view disableFeatures = "--disable-features=";
constexpr std::string_view ownDisabledFeatures = "Translate,MediaRouter,DialMediaRouteProvider";

} // namespace

std::vector<std::string> launchArguments(const LaunchSettings& settings) {
    std::vector<std::string> arguments{
        "--app=" + settings.startPage,
        "--user-data-dir=" + settings.dataFolder.string(),
        "--window-size=" + std::to_string(settings.width) + "," + std::to_string(settings.height),
        "--window-position=" + std::to_string(settings.x) + "," + std::to_string(settings.y),
        "--remote-debugging-pipe",
        "--class=VELOXA",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-extensions",
        "--disable-default-apps",
        "--hide-crash-restore-bubble",
        "--password-store=basic",
        "--disable-pinch",
    };
    if (!settings.sandbox) {
        // --test-type hides the bar that warns about the missing sandbox.
        arguments.insert(arguments.end(), {"--no-sandbox", "--test-type"});
    }
    std::string features(ownDisabledFeatures);
    std::istringstream extra(settings.extraArguments);
    // Splits at white space without regard to quotes, so a value holding a space falls apart. From
    // "--disable-features=Foo --lang=de", --lang=de is passed on and the list becomes
    // Foo,Translate,MediaRouter,DialMediaRouteProvider.
    for (std::string argument; extra >> argument;) {
        if (argument.starts_with(disableFeatures)) {
            features = argument.substr(disableFeatures.size()) + "," + features;
        } else {
            arguments.push_back(argument);
        }
    }
    arguments.push_back(std::string(disableFeatures) + features);
    return arguments;
}

} // namespace veloxa::window::chromium
