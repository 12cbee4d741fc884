#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Opens `url` in the system's browser and returns at once. Only http and https addresses
/// are opened; anything else is refused with one warning line. On the desktop the opener
/// program gets the address as its single argument, with no shell in between; in the browser
/// it opens in a new tab (see OpenCheckedURL). False when refused or when it cannot be opened.
bool OpenURL(std::string_view url);

/// Turns opening off (false) or on again: while off, OpenURL checks the address as usual and
/// returns true without opening anything (a soak presses every social button).
void SetUrlOpeningEnabled(bool enabled);

/// The platform's part of OpenURL, for an address OpenURL has checked.
bool OpenCheckedURL(const std::string& url);

/// The program OpenURL starts on the desktop, looked up in PATH ("xdg-open" unless changed).
void SetUrlOpenerProgram(std::string program);

}  // namespace engine
