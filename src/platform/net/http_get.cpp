#include "platform/net/http_get.h"

namespace engine {
namespace {

std::unique_ptr<HttpBackend>& backendSlot() {
    static std::unique_ptr<HttpBackend> backend;
    return backend;
}

int gRequestCount = 0;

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
    ++gRequestCount;
    if (url.empty()) return finishedHttpRequest({false, 0, "", "no address configured"});
    std::unique_ptr<HttpBackend>& backend = backendSlot();
    if (!backend) backend = makeDefaultHttpBackend();
    std::unique_ptr<HttpGetRequest> request = backend ? backend->get(url, limits) : nullptr;
    return request ? std::move(request) : finishedHttpRequest({false, 0, "", "no network backend"});
}

void Http::installBackend(std::unique_ptr<HttpBackend> backend) { backendSlot() = std::move(backend); }
int Http::requestCount() { return gRequestCount; }
void Http::resetCounters() { gRequestCount = 0; }

}  // namespace engine
