#include <emscripten.h>

#include "engine/core/debug.h"
#include "engine/platform/url_opener.h"

namespace engine {
namespace {

// Browsers open a new tab only for a player's gesture. The game sees a tap in the frame after
// the browser delivered it, while the page still holds the tap's activation (browsers keep it for
// a while after the finger lifts), so the tab opens at once. Where a browser has already let the
// activation lapse it refuses; the address then waits for the next tap and opens inside that
// tap's own handler. The new tab gets no handle back to the game's page.
// The body is JavaScript: the C++ layout rules would break its operators.
// clang-format off
EM_JS(int, OpenInBrowser, (const char* url), {
  const address = UTF8ToString(url);
  const open = () => {
    const tab = window.open(address, '_blank');
    if (tab) tab.opener = null;
    return tab !== null;
  };
  if (open()) return 1;
  const retry = () => {
    document.removeEventListener('pointerup', retry, true);
    open();
  };
  document.addEventListener('pointerup', retry, true);
  return 0;
});
// clang-format on

}  // namespace

bool OpenCheckedURL(const std::string& url) {
  if (OpenInBrowser(url.c_str()) != 0) return true;
  Debug::LogWarning("OpenURL: the browser wants a tap before it opens a new tab; the next tap opens it");
  return true;
}

}  // namespace engine
