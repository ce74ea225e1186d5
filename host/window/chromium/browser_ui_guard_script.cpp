/*
 * Holds one self-running function whose listeners sit on window in the capture phase, ahead of the
 * handlers on the page's elements.
 */
#include "browser_ui_guard_script.hpp"

namespace veloxa::window::chromium {

// Ctrl+C keeps its default, while Ctrl+Shift+C, Ctrl+R and a key pressed with Alt lose theirs. The
// wheel listener needs passive: false, because Chromium treats wheel listeners on window as
// passive by default and would ignore preventDefault().
const std::string_view browserUiGuardScript = R"JS((function () {
  var EDITING = { KeyA: 1, KeyC: 1, KeyV: 1, KeyX: 1, KeyY: 1, KeyZ: 1 };
  function browserShortcut(e) {
    if (/^F\d+$/.test(e.code) || /^Browser/.test(e.code)) return true;
    if (e.altKey) return true;
    if (e.code === 'Escape' && e.shiftKey) return true;
    if (e.ctrlKey || e.metaKey) return e.shiftKey || !EDITING[e.code];
    return false;
  }
  function cancel(e) {
    e.preventDefault();
  }
  window.addEventListener('keydown', function (e) {
    if (browserShortcut(e)) cancel(e);
  }, true);
  window.addEventListener('contextmenu', cancel, true);
  window.addEventListener('auxclick', cancel, true);
  ['mousedown', 'mouseup'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.button !== 0 && e.button !== 2) cancel(e);
    }, true);
  });
  window.addEventListener('wheel', function (e) {
    if (e.ctrlKey) cancel(e);
  }, { capture: true, passive: false });
  window.open = function () {
    return null;
  };
})();
)JS";

} // namespace veloxa::window::chromium
