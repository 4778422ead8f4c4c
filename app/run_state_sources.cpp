#include "run_state_sources.h"

#include "platform/ui_widgets.h"

std::optional<std::string> shownTextOf(const engine::GameObject& object) {
    if (const auto* label = object.getComponent<engine::Text>(); label && label->enabled()) return label->text;
    return std::nullopt;
}

nlohmann::json analyticsEventsJson() { return nlohmann::json::array(); }
