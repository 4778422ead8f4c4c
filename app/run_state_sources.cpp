/*
 * Reads label text and sent analytics events out of the engine as plain values and JSON, changing
 * nothing in the game.
 */
#include "run_state_sources.h"

#include <variant>

#include "platform/sdk/analytics_sdk.h"
#include "platform/ui/ui_widgets.h"

std::optional<std::string> shownTextOf(const engine::GameObject& object) {
    if (const auto* label = object.getComponent<engine::Text>(); label && label->enabled()) return label->text;
    return std::nullopt;
}

nlohmann::json analyticsEventsJson() {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : engine::AnalyticsSdk::events()) {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& p : event.parameters) {
            // Integers stay JSON numbers. Any other value is read as a string, and std::get throws
            // if the variant holds a third type.
            if (const auto* i = std::get_if<int64_t>(&p.value))
                params[p.name] = *i;
            else
                params[p.name] = std::get<std::string>(p.value);
        }
        events.push_back({{"name", event.name}, {"params", std::move(params)}});
    }
    return events;
}
