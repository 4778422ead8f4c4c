#pragma once
// The device services' browser back end (built only for the web).
#include <memory>
#include <string>

#include "platform/app/app_services.h"

namespace engine {

/// Platform "WebGL", the browser's language, addresses in a new tab, vibration through
/// navigator.vibrate, a screen wake lock for "never sleep", the share sheet where the browser
/// has one and the clipboard otherwise.
std::unique_ptr<AppBackend> makeBrowserAppBackend();

/// Writes one line to the browser's console (console.log).
void logToBrowserConsole(const std::string& line);

}  // namespace engine
