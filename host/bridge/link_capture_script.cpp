#include "link_capture_script.hpp"

namespace veloxa::bridge {

// Capture phase on the document: the script sees the click before the page's own handlers.
const std::string_view linkCaptureScript = R"JS((function () {
  var LOCAL_ORIGIN = 'http://127.0.0.1:47821';
  document.addEventListener('click', function (event) {
    var target = event.target;
    var anchor = target && typeof target.closest === 'function' ? target.closest('a') : null;
    if (!anchor) return;
    var address = anchor.href || '';
    if (typeof address !== 'string') return;
    if (!/^https?:/i.test(address) || address.indexOf(LOCAL_ORIGIN) === 0) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      window.__openExternal(address);
    } catch (error) {
      // A missing binding fails silently: the link simply does nothing.
    }
  }, true);
})();
)JS";

} // namespace veloxa::bridge
