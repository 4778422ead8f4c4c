/*
 * Passes each GET to a backend kept in the context. A request that cannot start comes back already
 * finished with an error, so callers poll both kinds alike.
 */
#include "platform/net/http_get.h"

#include "platform/core/context.h"

namespace engine {
namespace {

struct HttpState {
    std::unique_ptr<HttpBackend> backend;
    int requestCount = 0;
};
HttpState& httpState() { return context().get<HttpState>(); }
std::unique_ptr<HttpBackend>& backendSlot() { return httpState().backend; }

class FinishedRequest : public HttpGetRequest {
public:
    explicit FinishedRequest(HttpGetResult result) : result_(std::move(result)) {}
    bool done() const override { return true; }
    const HttpGetResult& result() const override { return result_; }

private:
    HttpGetResult result_;
};

}  // namespace

std::unique_ptr<HttpGetRequest> finishedHttpRequest(HttpGetResult result) {
    return std::make_unique<FinishedRequest>(std::move(result));
}

std::unique_ptr<HttpGetRequest> Http::get(const std::string& url, const HttpGetLimits& limits) {
    // Counted before any check, so calls with an empty address or no backend are included.
    ++httpState().requestCount;
    if (url.empty()) return finishedHttpRequest({false, 0, "", "no address configured"});
    std::unique_ptr<HttpBackend>& backend = backendSlot();
    // Made on first use; while the slot stays null, each call tries again.
    if (!backend) backend = makeDefaultHttpBackend();
    std::unique_ptr<HttpGetRequest> request = backend ? backend->get(url, limits) : nullptr;
    // A missing backend and a backend that returns null end in the same error.
    return request ? std::move(request) : finishedHttpRequest({false, 0, "", "no network backend"});
}

// The previous backend is destroyed by this assignment.
void Http::installBackend(std::unique_ptr<HttpBackend> backend) { backendSlot() = std::move(backend); }
int Http::requestCount() { return httpState().requestCount; }
void Http::resetCounters() { httpState().requestCount = 0; }

}  // namespace engine
