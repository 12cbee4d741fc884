#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Opens `url` in the system's browser and returns at once. Only http and https addresses
/// are opened; anything else is refused with one warning line. The opener program gets the
/// address as its single argument, with no shell in between. False when refused or when the
/// program cannot be started.
bool OpenURL(std::string_view url);

/// The program OpenURL starts, looked up in PATH ("xdg-open" unless changed).
void SetUrlOpenerProgram(std::string program);

}  // namespace engine
