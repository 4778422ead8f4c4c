// The first-run region check: the agreement is asked for in Korea only.
#include "frontend/general_function.h"

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "frontend/agreement.h"
#include "platform/app/app_services.h"
#include "platform/core/log.h"
#include "platform/net/http_get.h"

// ---- agreement and region ----

bool GeneralFunction::IsKoreanRegionAnswer(const std::string& body) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so fails the next check.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object()) return false;
    const auto code = answer.find("countryCode");
    // The type is tested before the read because get<std::string> throws on another type:
    // {"countryCode": 82} gives false here.
    return code != answer.end() && code->is_string() && code->get<std::string>() == "KR";
}

std::string GeneralFunction::RegionQueryURL() {
    // Set, even to nothing, it wins: an empty address means no region service (headless runs).
    if (const char* overridden = std::getenv(kRegionURLEnvironment)) return overridden;
    GameConfig* config = GameConfig::instance.get();
    return config ? config->regionQueryURL : std::string();
}

void GeneralFunction::CheckAgreement() {
    if (GameManager::AgreementConfirm()) return;
    // A nonzero regionCheck_ is the handle of a running check; endRegionCheck sets it back to 0.
    if (regionCheck_) return;  // one check at a time
    regionCheck_ = startSequence(regionCheckSequence());
}

engine::Sequence GeneralFunction::regionCheckSequence() {
    // Input stays blocked while the answer is awaited; both the failure and the success path lift
    // the block through endRegionCheck.
    Helper::ActiveGameObject(InputBlock, true);
    engine::HttpGetLimits limits;
    limits.timeoutSeconds = kRegionTimeoutSeconds;
    limits.maxBodyBytes = kRegionMaxBytes;
    regionRequest_ = engine::Http::get(RegionQueryURL(), limits);
    co_await engine::until([this] { return regionRequest_ && regionRequest_->done(); });
    // Taken as a copy, so it remains valid after the request is released on the next line.
    const engine::HttpGetResult result = regionRequest_->result();
    regionRequest_.reset();
    if (!result.ok) {
        engine::DebugLog::log("Region check failed: " + result.error);
        // Without an answer the system language decides: Korean brings up the agreement, another
        // language skips it.
        endRegionCheck(engine::AppServices::systemLanguage() == "Korean");
        co_return;
    }
    endRegionCheck(IsKoreanRegionAnswer(result.body));
}

void GeneralFunction::endRegionCheck(bool showAgreement) {
    // Cleared whatever the outcome, so a later CheckAgreement can ask again as long as no consent
    // is stored.
    regionCheck_ = 0;
    if (showAgreement) {
        Helper::ActiveGameObject(AgreementWindow, true);
        if (Agreement* window = AgreementWindow.get()) window->Init();
    }
    Helper::ActiveGameObject(InputBlock, false);
}
