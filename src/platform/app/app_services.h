#pragma once
// The application seam: what the game asks of the device it runs on.
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What became of a line the player shared.
enum class ShareOutcome {
    /// The system's share sheet took it.
    SheetOpened,
    /// It is on the clipboard.
    CopiedToClipboard,
    /// Neither worked (the backend has logged why).
    Failed,
};

/// The part of the application seam that differs between desktop, headless and web hosts.
/// Called on the main thread only.
class AppBackend {
public:
    virtual ~AppBackend() = default;
    /// "Linux" on the desktop and headless hosts, "WebGL" in the browser.
    virtual std::string platformName() const = 0;
    /// The user's locale as the platform names it, e.g. "ko_KR.UTF-8"; empty when unknown.
    virtual std::string systemLocale() const = 0;
    /// Hands the address to the system's browser. A failure is logged by the backend.
    virtual void openURL(const std::string& url) = 0;
    /// Applies a sleep setting (AppServices::kNeverSleep keeps the screen awake).
    virtual void applySleepTimeout(int sleepTimeout) = 0;
    /// One short buzz of the device, where it has one.
    virtual void vibrate() {}
    /// Offers the text to the system's share sheet, or else puts it on the clipboard.
    virtual ShareOutcome share(const std::string& text);
};

/// A backend that opens nothing and keeps nothing awake: headless runs and tests.
/// Platform "Linux", locale from the environment.
std::unique_ptr<AppBackend> makeHeadlessAppBackend();
/// The desktop backend: addresses open in the user's browser (SDL_OpenURL), "never sleep" turns
/// the screen saver off, shared lines go to the clipboard. Platform "Linux", locale from the
/// environment.
std::unique_ptr<AppBackend> makeDesktopAppBackend();

/// The locale of this process: the first non-empty of LC_ALL, LC_MESSAGES and LANG (the order in
/// which POSIX picks the language of messages).
std::string localeFromEnvironment();
/// The lower-case two-letter ISO 639-1 code at the head of a locale name ("ko_KR.UTF-8" -> "ko",
/// "pt-BR" -> "pt"); "en" when there is none ("", "C", "POSIX").
std::string languageCodeOfLocale(const std::string& locale);

/// The application seam as the game sees it: static, over a replaceable backend, recording what
/// was asked of it so that the host and tests can read it back. Main thread only.
class AppServices {
public:
    /// Sleep time-out: never dim or lock the screen while the game runs.
    static constexpr int kNeverSleep = -1;
    /// Sleep time-out: leave it to the device's own setting (the start value).
    static constexpr int kSystemSleepSetting = -2;
    static constexpr int kDefaultTargetFrameRate = 60;
    static constexpr int kDefaultScreenWidthPixels = 1080;
    static constexpr int kDefaultScreenHeightPixels = 1920;
    static constexpr float kDefaultScreenDpi = 160.0f;

    /// Takes ownership; a null backend installs the headless one (the start state).
    static void installBackend(std::unique_ptr<AppBackend> backend);
    /// Back to the start state: headless backend, nothing recorded, default settings.
    static void reset();

    static std::string platform();
    /// Always false: there is no editor around this game.
    static bool isEditor() { return false; }
    /// "Korean" when the system language is Korean, "English" otherwise.
    static std::string systemLanguage();
    /// The system language as an ISO 639-1 code ("ko", "en", "fr", ...).
    static std::string systemLanguageCode();

    /// Records the address, logs "Open URL: <url>" and hands it to the backend.
    static void openURL(const std::string& url);
    /// The last address passed to openURL; empty when none was.
    static std::string lastOpenedURL();
    /// Every address passed to openURL, oldest first.
    static const std::vector<std::string>& openedURLs();

    /// Asks the host to end the program; the host reads quitRequested() after the frame.
    static void quit();
    static bool quitRequested();

    /// One short vibration of the device (none on desktop); counted, never logged.
    static void vibrate();
    static int vibrationCount();

    /// Shares one line of text (share sheet or clipboard, as the backend can); recorded.
    static ShareOutcome share(const std::string& text);
    /// Every line passed to share, oldest first.
    static const std::vector<std::string>& sharedTexts();

    /// Set by the host from its window or canvas; the defaults until then.
    static void setScreenSize(int widthPixels, int heightPixels, float dpi);
    static int screenWidthPixels();
    static int screenHeightPixels();
    /// Dots per inch; 0 when unknown.
    static float screenDpi();

    /// Seconds before the screen sleeps, or kNeverSleep / kSystemSleepSetting.
    static void setSleepTimeout(int sleepTimeout);
    static int sleepTimeout();

    /// Frames per second the host should aim for (60 until set; the host clamps nonsense).
    static void setTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();
};

}  // namespace engine
