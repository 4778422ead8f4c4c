#pragma once
// The recipe tables behind the sound bank (private to src/content).
#include <span>
#include <vector>

namespace sound_recipes {

/// Makes one finished clip of the given length: normalised, no sample beyond ±1.
using Recipe = std::vector<float> (*)(double seconds);
/// A clip's name, its recipe and its length: the length is known without running the recipe.
struct NamedRecipe {
    const char* name;
    Recipe make;
    double seconds;
    std::vector<float> run() const { return make(seconds); }
};

/// The effect clips, named like the sound manager's fields.
std::span<const NamedRecipe> effects();
/// The combo steps, first step first.
std::span<const NamedRecipe> comboSteps();
/// The music loops in the order of Music::Type from MainMusic on.
std::span<const NamedRecipe> musicTracks();

/// Peak levels: effects near full scale (the mixer's limiter guards overlaps), loops a little
/// lower, music well below so that effects stay on top.
inline constexpr float kEffectPeak = 0.89f;
inline constexpr float kLoopPeak = 0.7f;
inline constexpr float kMusicPeak = 0.6f;

}  // namespace sound_recipes
