#include "binding_script.hpp"

namespace veloxa::window {

std::string settleFunctionName(std::string_view name) {
    return "__veloxaSettle_" + std::string(name);
}

std::string bindingScript(std::string_view name, std::string_view postFunction) {
    // The raw channel is taken once, before the page's own scripts run; the settle function is
    // fixed on the window so a page can neither replace it nor settle someone else's call.
    const std::string script = R"JS((function (name, settleName, post) {
  var pending = {};
  var next = 0;
  Object.defineProperty(window, settleName, {
    value: function (number, succeeded) {
      var call = pending[number];
      if (!call) return;
      delete pending[number];
      if (succeeded) call.resolve(); else call.reject(new Error(name + ' was refused'));
    },
  });
  window[name] = function () {
    var args = arguments;
    return new Promise(function (resolve, reject) {
      if (args.length !== 1 || typeof args[0] !== 'string') {
        reject(new TypeError(name + ' takes exactly one string'));
        return;
      }
      var number = ++next;
      pending[number] = { resolve: resolve, reject: reject };
      try {
        post(JSON.stringify([number, args[0]]));
      } catch (error) {
        delete pending[number];
        reject(error);
      }
    });
  };
})()JS";
    return script + "'" + std::string(name) + "', '" + settleFunctionName(name) + "', " +
           std::string(postFunction) + ");\n";
}

} // namespace veloxa::window
