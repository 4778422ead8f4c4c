/*
 * Answers questions about knives and longswords by passing them to the two weapon catalogues, and
 * holds the code those catalogues share. A catalogue clamps the index, then turns the design's
 * entry into a look or hands out its shapes. Shapes are built on first request and kept in the
 * engine's context, in one map keyed by kind and index. The polygon clipping stands apart and
 * keeps no state.
 */
#include "content/art/weapon_looks.h"
#include "platform/core/context.h"

#include <cstdio>
#include <map>
#include <utility>

namespace art {

int knifeCount() { return weapon::knives().count(); }
WeaponLook knifeLook(int index) { return weapon::knives().look(index); }
std::vector<std::string> knifeSkinNames() { return weapon::knives().skinNames(); }

int longswordCount() { return weapon::longswords().count(); }
WeaponLook longswordLook(int index) { return weapon::longswords().look(index); }
std::vector<std::string> longswordSkinNames() { return weapon::longswords().skinNames(); }

}  // namespace art

namespace art::weapon {

WeaponLook Catalogue::look(int index) const {
    const int i = clamped(index);
    const Entry e = entry(i);
    char skin[24];
    // Skin numbers start at 1 and are padded to three digits: index 4 with the prefix "Dagger"
    // gives "Dagger_005".
    std::snprintf(skin, sizeof skin, "%s_%03d", skinPrefix_, i + 1);
    using engine::Color;
    return {e.name, skin, Color::hex(e.colours.blade), Color::hex(e.colours.edge), Color::hex(e.colours.grip),
            Color::hex(e.colours.guard), Color::hex(e.colours.accent), e.silhouette};
}

std::vector<std::string> Catalogue::skinNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(look(i).skinName);
    return out;
}

const kit::ShapeList& Catalogue::shapes(int index) const {
    // Clamped before the lookup, so an index out of range shares the list of the nearest design
    // instead of caching a second one.
    const int i = clamped(index);
    return cachedShapes(kind_, i, [&](kit::ShapeList& list) { build(list, i); });
}

namespace {
/// The engine's built weapon shapes, by catalogue and index.
struct WeaponShapes {
    std::map<std::pair<Kind, int>, kit::ShapeList> lists;
};
}  // namespace

const kit::ShapeList& cachedShapes(Kind kind, int index, const std::function<void(kit::ShapeList&)>& build) {
    auto& cache = engine::context().get<WeaponShapes>().lists;
    // Adds an empty list only if the key is new. Map entries stay put as others are added, so
    // references handed out earlier remain valid.
    auto [it, fresh] = cache.try_emplace({kind, index});
    if (fresh) build(it->second);
    return it->second;
}

std::vector<engine::Vec2> clipRightOf(const std::vector<engine::Vec2>& polygon,
                                      const std::function<float(engine::Vec2)>& splitAt) {
    std::vector<engine::Vec2> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const engine::Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // Both ends of the edge are tested against the split of its start point, so a slanted
        // split is followed edge by edge.
        const float split = splitAt(a);
        const bool aIn = a.x >= split, bIn = b.x >= split;
        if (aIn) out.push_back(a);
        if (aIn != bIn) {
            // The ends lie on different sides, so b.x - a.x can't be zero. From (0, 0) to (4, 8)
            // with the split at 1, t is 0.25 and the new point (1, 2).
            const float t = (split - a.x) / (b.x - a.x);
            out.push_back({split, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

}  // namespace art::weapon
