#pragma once
// What the knife and the longsword catalogues share: a weapon's colours, its look for the shop
// and the skins, its shapes built once, and the bevel cut of a blade outline.
#include <cstdint>
#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/art_kit.h"

namespace art::weapon {

/// A weapon's colours as 0xRRGGBBAA: blade, its bevelled edge, grip (a knife's handle, a
/// longsword's hilt), guard and accent (a knife's wrap and rivets, a longsword's gem).
struct Colours {
    uint32_t blade, edge, grip, guard, accent;
};

/// Which catalogue a weapon belongs to; each keeps its built shapes apart.
enum class Kind { Knife, Longsword };

/// The shapes of weapon index of a kind: built by build into an empty list the first time they are
/// asked for, the same list after that.
const kit::ShapeList& cachedShapes(Kind kind, int index, const std::function<void(kit::ShapeList&)>& build);

/// The part of a polygon to the right of a split line: splitAt(a) gives the split's x for the edge
/// that starts at point a (one Sutherland-Hodgman pass).
std::vector<engine::Vec2> clipRightOf(const std::vector<engine::Vec2>& polygon,
                                      const std::function<float(engine::Vec2)>& splitAt);

/// One catalogue of weapons of a kind: what the shop and the skins read of each weapon, and its
/// shapes, built once. Indices out of range are clamped.
class Catalogue {
public:
    /// What a design says of itself beyond its drawing.
    struct Entry {
        const char* name;
        int silhouette;
        Colours colours;
    };

    virtual ~Catalogue() = default;
    virtual int count() const = 0;

    int clamped(int index) const { return std::clamp(index, 0, count() - 1); }
    WeaponLook look(int index) const;
    std::vector<std::string> skinNames() const;
    const kit::ShapeList& shapes(int index) const;

protected:
    constexpr Catalogue(const char* skinPrefix, Kind kind) : skinPrefix_(skinPrefix), kind_(kind) {}
    /// Design index (in range) as an entry, and drawn into an empty list.
    virtual Entry entry(int index) const = 0;
    virtual void build(kit::ShapeList& list, int index) const = 0;

private:
    const char* skinPrefix_;  ///< "Dagger" gives the skins "Dagger_001" …
    Kind kind_;
};

/// A catalogue of designs, each with a name, a blade outline family and Colours, drawn by builder.
template <class Design>
class CatalogueOf final : public Catalogue {
public:
    using Builder = void (*)(kit::ShapeList&, const Design&);

    constexpr CatalogueOf(std::span<const Design> designs, const char* skinPrefix, Kind kind, Builder builder)
        : Catalogue(skinPrefix, kind), designs_(designs), builder_(builder) {}

    int count() const override { return int(designs_.size()); }
    const Design& design(int index) const { return designs_[size_t(clamped(index))]; }

private:
    Entry entry(int index) const override {
        const Design& d = design(index);
        return {d.name, int(d.blade), d.colours};
    }
    void build(kit::ShapeList& list, int index) const override { builder_(list, design(index)); }

    std::span<const Design> designs_;
    Builder builder_;
};

/// The two catalogues (knives.cpp, longswords.cpp).
const Catalogue& knives();
const Catalogue& longswords();

}  // namespace art::weapon
