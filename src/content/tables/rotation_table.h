#pragma once
// The turning patterns of data/rotations.json: per pattern its turns, each an angle, a duration
// and an easing curve, either named or drawn as keys.
#include <string>
#include <vector>

#include "platform/tween/curve.h"
#include "targets/random_protect_rotation.h"

namespace content::tables {

/// One rotation template: the turns its RandomProtectRotation plays (entry 1 first, then on
/// round; see RandomProtectRotation).
struct RotationDesign {
    int No = 0;  ///< pattern number, reported in the game-over balance code
    std::vector<RotationVariation> turns;
};

struct RotationTable {
    std::vector<RotationDesign> normal;
    std::vector<RotationDesign> boss;
};

/// Longest single turn, seconds, and most turns in one pattern.
inline constexpr float kMaxTurnSeconds = 30.0f;
inline constexpr size_t kMaxPatternTurns = 64;

/// The named easings a turn may use: "linear", "easeIn", "easeOut", "easeInOut" and
/// "overshoot" (passes the angle by a tenth and settles back). False for another name.
bool namedTurnCurve(const std::string& name, engine::AnimationCurve& out);

/// Reads and checks the pattern table at path. Turns lie strictly between -180 and +180
/// degrees, so that each is turned exactly as written (a turn takes the shortest way). On a
/// problem returns false with error set to one line naming the file, the field and the value.
bool loadRotationTable(const std::string& path, RotationTable& out, std::string& error);

}  // namespace content::tables
