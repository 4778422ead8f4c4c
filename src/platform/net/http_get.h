#pragma once
// The network seam: one HTTP GET at a time per request object, done off the main thread and
// polled from it. The desktop and headless hosts use libcurl; the web host puts the browser's
// fetch behind the same interface.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

/// Limits of one request. Every request has a time-out: nothing waits forever.
struct HttpGetLimits {
    /// Whole request, connection included.
    double timeoutSeconds = 5.0;
    /// A longer answer fails the request (the body read so far is dropped).
    size_t maxBodyBytes = 4096;
    /// Redirects followed before the request fails.
    int maxRedirects = 3;
};

/// What a finished request brought back. ok is true only for a transfer that completed with a
/// 2xx status; otherwise error says why ("time-out", "HTTP 503", "answer larger than 4096 bytes" ...).
struct HttpGetResult {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

/// One request in flight. Poll done() once a frame from the main thread; result() is valid once
/// done() is true. Destroying a request that is still running cancels it and waits for its
/// worker to stop, so no thread outlives it.
class HttpGetRequest {
public:
    virtual ~HttpGetRequest() = default;
    virtual bool done() const = 0;
    virtual const HttpGetResult& result() const = 0;
};

/// Makes requests; one per program, replaceable (tests, the web host).
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual std::unique_ptr<HttpGetRequest> get(const std::string& url, const HttpGetLimits& limits) = 0;
};

/// The backend the host's build provides (libcurl on the desktop).
std::unique_ptr<HttpBackend> makeDefaultHttpBackend();

/// The seam as the game sees it. Main thread only.
class Http {
public:
    /// Starts a GET; never null (a request that cannot start is done at once with its error).
    static std::unique_ptr<HttpGetRequest> get(const std::string& url, const HttpGetLimits& limits = {});
    /// Takes ownership; null goes back to the default backend.
    static void installBackend(std::unique_ptr<HttpBackend> backend);
    /// Requests started since the program began (or since resetCounters).
    static int requestCount();
    static void resetCounters();
};

/// A request that is finished from the start (for backends that fail before sending).
std::unique_ptr<HttpGetRequest> finishedHttpRequest(HttpGetResult result);

}  // namespace engine
