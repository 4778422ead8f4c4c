// HTTP GET with libcurl on a worker thread of its own, one per request.
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/net/http_get.h"

namespace engine {
namespace {

// Runs before the first worker starts, because global set-up is not thread-safe in every libcurl
// build; call_once also makes a simultaneous second caller wait until it has finished.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlRequest : public HttpGetRequest {
public:
    CurlRequest(std::string url, HttpGetLimits limits) : url_(std::move(url)), limits_(limits) {
        // Started in the body, not the initialiser list, so every member, the flags included, is
        // initialised before run() can touch it.
        worker_ = std::thread([this] { run(); });
    }
    // Blocks until the worker ends, since run() uses the members through this. An unfinished
    // transfer stops only when libcurl next calls onProgress, so the join may take a moment.
    ~CurlRequest() override {
        cancelled_.store(true);
        if (worker_.joinable()) worker_.join();
    }
    // The acquire pairs with the release in finish(): whoever reads true here also sees the
    // completed result_.
    bool done() const override { return done_.load(std::memory_order_acquire); }
    const HttpGetResult& result() const override { return result_; }

private:
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto& request = *static_cast<CurlRequest*>(self);
        const size_t bytes = size * count;
        // The limit is inclusive and tested before appending: with a limit of 1000 and 900 bytes
        // held, a chunk of 100 is kept and one of 101 is refused whole.
        if (request.result_.body.size() + bytes > request.limits_.maxBodyBytes) {
            request.tooLarge_ = true;
            return 0;  // stops the transfer
        }
        request.result_.body.append(data, bytes);
        return bytes;
    }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // Non-zero makes curl_easy_perform return an error, so a cancelled run still cleans up and
        // reaches finish().
        return static_cast<CurlRequest*>(self)->cancelled_.load() ? 1 : 0;
    }

    void run() {
        CURL* curl = curl_easy_init();
        if (!curl) {
            finish(false, "the network library could not start");
            return;
        }
        const long timeoutMs = long(limits_.timeoutSeconds * 1000);
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        // Keeps libcurl from using signals for time-outs, which is unsafe with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(limits_.maxRedirects));
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#endif
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlRequest::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // Progress calls are off by default; without this onProgress would never run and
        // cancelling would have no effect.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlRequest::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Ringblade");
        const CURLcode code = curl_easy_perform(curl);
        // Must precede the cleanup, which frees the handle.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result_.status);
        curl_easy_cleanup(curl);
        // Tested before code, because the refusal in onBody also surfaces as a generic write error
        // that would hide the real reason.
        if (tooLarge_) {
            result_.body.clear();
            finish(false, "answer larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            finish(false, "time-out after " + std::to_string(timeoutMs) + " ms");
        } else if (code != CURLE_OK) {
            finish(false, curl_easy_strerror(code));
        } else if (result_.status < 200 || result_.status > 299) {
            // A 404 is still CURLE_OK to libcurl, so it lands here, with its body kept.
            finish(false, "HTTP " + std::to_string(result_.status));
        } else {
            finish(true, "");
        }
    }

    void finish(bool ok, std::string error) {
        result_.ok = ok;
        result_.error = std::move(error);
        // Must stay last: after this store the worker may no longer touch result_.
        done_.store(true, std::memory_order_release);
    }

    const std::string url_;
    const HttpGetLimits limits_;
    HttpGetResult result_;  // written by the worker until done_ is set, read by the main thread after
    bool tooLarge_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::thread worker_;
};

class CurlBackend : public HttpBackend {
public:
    std::unique_ptr<HttpGetRequest> get(const std::string& url, const HttpGetLimits& limits) override {
        initCurlOnce();
        return std::make_unique<CurlRequest>(url, limits);
    }
};

}  // namespace

std::unique_ptr<HttpBackend> makeDefaultHttpBackend() { return std::make_unique<CurlBackend>(); }

}  // namespace engine
