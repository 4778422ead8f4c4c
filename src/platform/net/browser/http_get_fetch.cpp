// The network seam in the browser: fetch with the same time-out and size cap as the desktop's
// libcurl backend. The browser runs the request; the main thread polls it once a frame.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/net/http_get.h"

namespace {

// Requests live in Module.ringbladeFetches by number until the game takes their result or drops them.
EM_JS(int, rb_fetch_start, (const char* address, int timeoutMs, int maxBytes), {
    var all = Module.ringbladeFetches || (Module.ringbladeFetches = {next: 1, requests: {}});
    var id = all.next++;
    var entry = {done: false, ok: false, status: 0, body: "", error: "", timedOut: false};
    all.requests[id] = entry;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    entry.abort = function() { if (controller) controller.abort(); };
    function finish(ok, error) {
        if (entry.done) return;
        clearTimeout(entry.timer);
        entry.done = true;
        entry.ok = ok;
        entry.error = error;
        if (!ok) entry.body = "";
    }
    var tooLarge = 'answer larger than ' + maxBytes + ' bytes';
    var url = UTF8ToString(address);
    // A page served over https may not fetch a plain http:// address (the browser blocks it and
    // says so in the console), and offline every request fails noisily: neither is asked.
    if (typeof location !== 'undefined' && location.protocol === 'https:' && /^http:/i.test(url)) {
        finish(false, 'not requested: a plain http:// address from a page served over https');
        return id;
    }
    if (typeof navigator !== 'undefined' && navigator.onLine === false) {
        finish(false, 'not requested: the browser is offline');
        return id;
    }
    entry.timer = setTimeout(function() {
        entry.timedOut = true;
        entry.abort();
        finish(false, 'time-out after ' + timeoutMs + ' ms');
    }, timeoutMs);
    function settle(response, bytes) {
        if (bytes.length > maxBytes) return finish(false, tooLarge);
        entry.body = new TextDecoder().decode(bytes);
        if (response.status < 200 || response.status > 299) return finish(false, 'HTTP ' + response.status);
        finish(true, "");
    }
    try {
        // A browser follows up to twenty redirects and, asked not to, shows none of their targets:
        // a redirect is not followed at all, well within the three the desktop follows.
        fetch(url, {signal: controller ? controller.signal : undefined, redirect: 'manual',
                    credentials: 'omit', cache: 'no-store'})
            .then(function(response) {
                if (response.type === 'opaqueredirect' || (response.status >= 300 && response.status <= 399))
                    return finish(false, 'redirected; a redirect is not followed');
                entry.status = response.status;
                var announced = Number(response.headers.get('content-length') || 0);
                if (announced > maxBytes) {
                    entry.abort();
                    return finish(false, tooLarge);
                }
                if (!response.body || !response.body.getReader)
                    return response.arrayBuffer().then(function(b) { settle(response, new Uint8Array(b)); });
                // Read piece by piece, so an endless answer stops at the cap.
                var reader = response.body.getReader();
                var pieces = [];
                var total = 0;
                function next() {
                    return reader.read().then(function(part) {
                        if (entry.done) return reader.cancel();
                        if (part.done) {
                            var bytes = new Uint8Array(total);
                            var at = 0;
                            pieces.forEach(function(p) { bytes.set(p, at); at += p.length; });
                            return settle(response, bytes);
                        }
                        total += part.value.length;
                        if (total > maxBytes) {
                            reader.cancel();
                            return finish(false, tooLarge);
                        }
                        pieces.push(part.value);
                        return next();
                    });
                }
                return next();
            })
            .catch(function(e) {
                finish(false, entry.timedOut ? 'time-out after ' + timeoutMs + ' ms' : String((e && e.message) || e));
            });
    } catch (e) {
        finish(false, String((e && e.message) || e));
    }
    return id;
});

EM_JS(int, rb_fetch_done, (int id), {
    var entry = Module.ringbladeFetches && Module.ringbladeFetches.requests[id];
    return entry && entry.done ? 1 : 0;
});

EM_JS(char*, rb_fetch_take, (int id), {
    var all = Module.ringbladeFetches;
    var entry = all && all.requests[id];
    if (!entry) return 0;
    delete all.requests[id];
    return allocateUTF8(JSON.stringify({ok: entry.ok, status: entry.status, body: entry.body, error: entry.error}));
});

EM_JS(void, rb_fetch_drop, (int id), {
    var all = Module.ringbladeFetches;
    var entry = all && all.requests[id];
    if (!entry) return;
    clearTimeout(entry.timer);
    entry.done = true;
    entry.abort();
    delete all.requests[id];
});

class FetchRequest final : public engine::HttpGetRequest {
public:
    FetchRequest(const std::string& url, const engine::HttpGetLimits& limits)
        : id_(rb_fetch_start(url.c_str(), int(limits.timeoutSeconds * 1000), int(limits.maxBodyBytes))) {}
    ~FetchRequest() override {
        if (!taken_) rb_fetch_drop(id_);
    }

    bool done() const override {
        if (taken_) return true;
        if (!rb_fetch_done(id_)) return false;
        take();
        return true;
    }
    const engine::HttpGetResult& result() const override { return result_; }

private:
    void take() const {
        taken_ = true;
        char* text = rb_fetch_take(id_);
        const nlohmann::json answer = nlohmann::json::parse(text ? text : "", nullptr, /*allow_exceptions=*/false);
        std::free(text);
        if (!answer.is_object()) {
            result_.error = "the browser's answer could not be read";
            return;
        }
        result_.ok = answer.value("ok", false);
        result_.status = answer.value("status", 0L);
        result_.body = answer.value("body", std::string());
        result_.error = answer.value("error", std::string());
    }

    const int id_;
    mutable bool taken_ = false;
    mutable engine::HttpGetResult result_;
};

class FetchBackend final : public engine::HttpBackend {
public:
    std::unique_ptr<engine::HttpGetRequest> get(const std::string& url, const engine::HttpGetLimits& limits) override {
        return std::make_unique<FetchRequest>(url, limits);
    }
};

}  // namespace

namespace engine {

std::unique_ptr<HttpBackend> makeDefaultHttpBackend() { return std::make_unique<FetchBackend>(); }

}  // namespace engine
