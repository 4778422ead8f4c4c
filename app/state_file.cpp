/*
 * Gathers a snapshot of a run into one JSON object and turns it into a file. collectRunState reads
 * the engine, the game's globals, the preferences, the daily record and the logs; runStateText
 * makes the snapshot into text, and writeRunState puts that text on disk. The snapshot can also be
 * used without the last two steps, as the web host does.
 */
#include "state_file.h"

#include <variant>

#include "foundation/daily_record.h"
#include "foundation/game_manager.h"
#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "platform/store/preferences.h"
#include "run_state_sources.h"

namespace {

nlohmann::json preferencesJson() {
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : engine::Preferences::store().all()) {
        // An int stays a JSON number; anything else is read as a string. std::get throws on a type
        // it does not expect, so a further preference type would need its own branch here.
        if (const int* i = std::get_if<int>(&value))
            prefs[key] = *i;
        else
            prefs[key] = std::get<std::string>(value);
    }
    return prefs;
}

nlohmann::json logJson() {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : engine::DebugLog::lines()) lines.push_back(line.isError ? "ERROR: " + line.text : line.text);
    return lines;
}

// Walks the scene depth first with its own stack. Roots and children are pushed in reverse so that
// they come off in scene order: roots A and B, with C and D under A, are listed as A, C, D, B.
void collectObjects(engine::Scene& scene, nlohmann::json& objects, nlohmann::json& texts) {
    std::vector<engine::GameObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        // The children of a skipped object are never pushed, so its whole subtree is left out.
        if (!o->activeInHierarchy()) continue;
        const std::string path = o->path();
        objects.push_back(path);
        // Texts are keyed by path: when two shown objects share one, the later text replaces the
        // earlier, while objects lists both.
        if (auto text = shownTextOf(*o)) texts[path] = *text;
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

nlohmann::json collectRunState(engine::Engine& engine) {
    nlohmann::json state;
    state["scene"] = engine.activeScene().name();
    // Assumes one step length for the whole run: 120 frames of 1/60 s give 2.0.
    state["time"] = double(engine.frameCount()) * engine.deltaTime();  // game seconds elapsed
    state["frames"] = engine.frameCount();
    state["stage"] = GameManager::Stage();
    state["isGameOver"] = bool(GameManager::isGameOver);
    state["prefs"] = preferencesJson();
    const DailyRecord daily = loadDailyRecord();
    state["daily"] = {{"date", daily.date},
                      {"bestStage", daily.bestStage},
                      {"streak", daily.streak},
                      {"lastReplayCode", daily.lastReplayCode}};
    state["log"] = logJson();
    state["analytics"] = analyticsEventsJson();
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json texts = nlohmann::json::object();
    // Persistent objects come first, so at a shared path the active scene's text is the one kept.
    collectObjects(engine.persistentScene(), objects, texts);
    collectObjects(engine.activeScene(), objects, texts);
    state["objects"] = std::move(objects);
    state["texts"] = std::move(texts);
    return state;
}

std::string runStateText(const nlohmann::json& state) {
    // Object paths, script lines and store keys may hold any bytes: what is not UTF-8 is replaced
    // rather than cost the whole file.
    return state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool writeRunState(const nlohmann::json& state, const std::string& path, std::string& error) {
    std::string text, why;
    try {
        text = runStateText(state);
    } catch (const std::exception& e) {
        why = e.what();
    }
    // A failure to build the text has already filled why, which skips the replacement and leaves
    // the existing file alone.
    if (why.empty() && engine::replaceRegularFile(path, text, why)) return true;
    error = "cannot write the state file '" + path + "': " + why;
    return false;
}
