/*
 * Implements the application backend for the browser: C++ overrides pass strings and numbers to
 * small JavaScript functions, which use the page's web APIs and report back through plain integers
 * or a heap string. Sharing and the screen wake lock finish asynchronously, so their calls return
 * before the outcome is known. The wake lock is kept on the Module object between calls.
 */
#include <emscripten.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/app/browser/browser_app_backend.h"

namespace {

EM_JS(char*, rb_browser_language, (), {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    return allocateUTF8(language);
});

// noopener: the new tab gets no handle on the game's page.
EM_JS(int, rb_open_in_new_tab, (const char* url), {
    var opened = window.open(UTF8ToString(url), '_blank', 'noopener');
    return opened === null ? 0 : 1;
});

EM_JS(void, rb_vibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});

EM_JS(void, rb_keep_screen_awake, (int awake), {
    if (!navigator.wakeLock) return;
    var page = Module.ringbladePage || (Module.ringbladePage = {});
    page.wantAwake = !!awake;
    if (awake && !page.wakeLock) {
        // The request settles later; a refusal is swallowed and leaves wakeLock unset, so a later
        // call with awake set asks again.
        navigator.wakeLock.request('screen').then(function(lock) {
            page.wakeLock = lock;
            // The browser may release the lock itself, for example when the page is hidden.
            // Clearing the field then lets the next request through the check above.
            lock.addEventListener('release', function() { page.wakeLock = null; });
        }).catch(function() {});
    } else if (!awake && page.wakeLock) {
        page.wakeLock.release();
        page.wakeLock = null;
    }
});

// 1: the share sheet was offered; 2: the line is being copied to the clipboard; 0: neither.
EM_JS(int, rb_share_text, (const char* text), {
    var line = UTF8ToString(text);
    if (navigator.share) {
        // A dismissed sheet rejects with AbortError, which is the player's choice and not worth a
        // warning. Other rejections reach only the console, since 1 has already been returned.
        navigator.share({title: document.title, text: line, url: location.href}).catch(function(e) {
            if (e && e.name !== 'AbortError') console.warn('share sheet: ' + e);
        });
        return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        // The write is still pending when 2 is returned, so a later refusal shows up only as a
        // console warning.
        navigator.clipboard.writeText(line).catch(function(e) { console.warn('clipboard: ' + e); });
        return 2;
    }
    // Old browsers: a hidden text field and the copy command.
    try {
        var field = document.createElement('textarea');
        field.value = line;
        // Read-only keeps a phone's on-screen keyboard from opening when the field is selected.
        field.setAttribute("readonly", "");
        field.style.position = 'fixed';
        field.style.opacity = '0';
        // The field must be in the document for its selection to be copied; fixed position and
        // zero opacity keep it from shifting or showing on the page.
        document.body.appendChild(field);
        field.select();
        var copied = document.execCommand('copy');
        document.body.removeChild(field);
        return copied ? 2 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, rb_console_log, (const char* line), { console.log(UTF8ToString(line)); });

constexpr int kVibrationMilliseconds = 40;

class BrowserAppBackend final : public engine::AppBackend {
public:
    std::string platformName() const override { return "WebGL"; }
    std::string systemLocale() const override {
        char* language = rb_browser_language();
        std::string copy(language ? language : "");
        // allocateUTF8 took this buffer from the C heap, so it is freed here once copied.
        std::free(language);
        return copy;
    }
    void openURL(const std::string& url) override {
        if (!rb_open_in_new_tab(url.c_str())) engine::DebugLog::error("The browser did not open " + url + " (pop-ups blocked?)");
    }
    void applySleepTimeout(int sleepTimeout) override {
        // Every value other than kNeverSleep, including a positive number of seconds, just gives
        // up the wake lock.
        rb_keep_screen_awake(sleepTimeout == engine::AppServices::kNeverSleep ? 1 : 0);
    }
    void vibrate() override { rb_vibrate(kVibrationMilliseconds); }
    engine::ShareOutcome share(const std::string& text) override {
        switch (rb_share_text(text.c_str())) {
            case 1: return engine::ShareOutcome::SheetOpened;
            case 2: return engine::ShareOutcome::CopiedToClipboard;
            default:
                engine::DebugLog::error("This browser can neither share nor copy to the clipboard");
                return engine::ShareOutcome::Failed;
        }
    }
};

}  // namespace

namespace engine {

std::unique_ptr<AppBackend> makeBrowserAppBackend() { return std::make_unique<BrowserAppBackend>(); }

void logToBrowserConsole(const std::string& line) { rb_console_log(line.c_str()); }

}  // namespace engine
