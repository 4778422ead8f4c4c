/*
 * Gives the game one static front for device requests and passes them to a replaceable backend,
 * headless or desktop. The settings, the records of what was asked and the backend itself live in
 * a single AppState taken from the engine context. Requests such as openURL(), share() and
 * vibrate() are recorded first and then forwarded, while the quit flag, screen size and frame rate
 * are only stored for others to read. The language functions derive a short code from the
 * backend's locale string.
 */
#include "platform/app/app_services.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace engine {
namespace {

class HeadlessAppBackend final : public AppBackend {
public:
    std::string platformName() const override { return "Linux"; }
    std::string systemLocale() const override { return localeFromEnvironment(); }
    void openURL(const std::string&) override {}
    void applySleepTimeout(int) override {}
    // Headless runs have a clipboard of their own: AppServices::sharedTexts().
    ShareOutcome share(const std::string&) override { return ShareOutcome::CopiedToClipboard; }
};

class DesktopAppBackend final : public AppBackend {
public:
    std::string platformName() const override { return "Linux"; }
    std::string systemLocale() const override { return localeFromEnvironment(); }
    void openURL(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0)
            DebugLog::error("Could not open " + url + " in the browser (" + SDL_GetError() + ")");
    }
    void applySleepTimeout(int sleepTimeout) override {
        // Only "never" keeps the screen awake; any time-out is the desktop's own business.
        if (sleepTimeout == AppServices::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    ShareOutcome share(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) == 0) return ShareOutcome::CopiedToClipboard;
        DebugLog::error(std::string("Could not copy to the clipboard (") + SDL_GetError() + ")");
        return ShareOutcome::Failed;
    }
};

// The member initialisers are the start state: reset() goes back to it simply by assigning a fresh
// AppState, headless backend included.
struct AppState {
    std::unique_ptr<AppBackend> backend = makeHeadlessAppBackend();
    std::vector<std::string> openedURLs;
    std::vector<std::string> sharedTexts;
    bool quitRequested = false;
    int vibrations = 0;
    int screenWidthPixels = AppServices::kDefaultScreenWidthPixels;
    int screenHeightPixels = AppServices::kDefaultScreenHeightPixels;
    float screenDpi = AppServices::kDefaultScreenDpi;
    int sleepTimeout = AppServices::kSystemSleepSetting;
    int targetFrameRate = AppServices::kDefaultTargetFrameRate;
};

AppState& state() { return context().get<AppState>(); }

}  // namespace

ShareOutcome AppBackend::share(const std::string&) { return ShareOutcome::Failed; }

std::unique_ptr<AppBackend> makeHeadlessAppBackend() { return std::make_unique<HeadlessAppBackend>(); }
std::unique_ptr<AppBackend> makeDesktopAppBackend() { return std::make_unique<DesktopAppBackend>(); }

std::string localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty is passed over: with LC_ALL="" and LANG="ko_KR.UTF-8",
        // and LC_MESSAGES unset, the result is "ko_KR.UTF-8".
        if (value && *value) return value;
    }
    return "";
}

std::string languageCodeOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // Stops at the first character that is not a letter, so "ko_KR.UTF-8" yields "ko" and
        // "pt-BR" yields "pt". The cast is needed because std::isalpha is undefined for negative
        // char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language; a code is two letters (three for rare languages).
    if (code.size() < 2 || code.size() > 3) return "en";
    return code;
}

void AppServices::installBackend(std::unique_ptr<AppBackend> backend) {
    state().backend = backend ? std::move(backend) : makeHeadlessAppBackend();
    // The sleep setting is held in the state, not in the backend, so it is handed over again here;
    // otherwise a setting made before the swap would not reach the new backend.
    state().backend->applySleepTimeout(state().sleepTimeout);
}

void AppServices::reset() { state() = AppState{}; }

std::string AppServices::platform() { return state().backend->platformName(); }

// Any code other than "ko" gives "English": a French locale reads "English" here but "fr" from
// systemLanguageCode().
std::string AppServices::systemLanguage() { return systemLanguageCode() == "ko" ? "Korean" : "English"; }

std::string AppServices::systemLanguageCode() { return languageCodeOfLocale(state().backend->systemLocale()); }

void AppServices::openURL(const std::string& url) {
    // Recorded before the backend is called, so an address stays in the list even if the browser
    // could not be opened.
    state().openedURLs.push_back(url);
    DebugLog::log("Open URL: " + url);
    state().backend->openURL(url);
}

std::string AppServices::lastOpenedURL() {
    return state().openedURLs.empty() ? std::string() : state().openedURLs.back();
}

// Refers to the live list, not a copy: later openURL() calls show up in it, and reset() empties
// it.
const std::vector<std::string>& AppServices::openedURLs() { return state().openedURLs; }

// Only raises a flag, so the current frame runs on; within these services, reset() is what lowers
// it again.
void AppServices::quit() { state().quitRequested = true; }
bool AppServices::quitRequested() { return state().quitRequested; }

void AppServices::vibrate() {
    // Counted here because the backend's vibrate() does nothing unless overridden, and neither
    // backend above overrides it.
    ++state().vibrations;
    state().backend->vibrate();
}
int AppServices::vibrationCount() { return state().vibrations; }

ShareOutcome AppServices::share(const std::string& text) {
    // Kept whatever the outcome, so a text whose sharing failed is listed too.
    state().sharedTexts.push_back(text);
    return state().backend->share(text);
}

const std::vector<std::string>& AppServices::sharedTexts() { return state().sharedTexts; }

void AppServices::setScreenSize(int widthPixels, int heightPixels, float dpi) {
    state().screenWidthPixels = widthPixels;
    state().screenHeightPixels = heightPixels;
    state().screenDpi = dpi;
}
int AppServices::screenWidthPixels() { return state().screenWidthPixels; }
int AppServices::screenHeightPixels() { return state().screenHeightPixels; }
float AppServices::screenDpi() { return state().screenDpi; }

void AppServices::setSleepTimeout(int sleepTimeout) {
    // Stored as well as applied, so that installBackend() can pass it on to a later backend.
    state().sleepTimeout = sleepTimeout;
    state().backend->applySleepTimeout(sleepTimeout);
}
int AppServices::sleepTimeout() { return state().sleepTimeout; }

// Kept exactly as given, with no range check here; the host does the clamping.
void AppServices::setTargetFrameRate(int framesPerSecond) { state().targetFrameRate = framesPerSecond; }
int AppServices::targetFrameRate() { return state().targetFrameRate; }

}  // namespace engine
