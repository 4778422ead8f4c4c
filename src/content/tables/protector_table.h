#pragma once
// The protector rings of data/protectors.json: for each ring its slots, in order counter-clockwise
// from the bottom, and on boss rings the slots that carry a marble.
#include <string>
#include <vector>

#include "content/art/art.h"

namespace content::tables {

/// What a slot of a ring holds, by its letter in the table.
enum class SlotKind : char {
    Piece = 'P',       ///< a plain segment
    Empty = 'E',       ///< a gap: knives pass through it to the face
    Coin = 'C',        ///< a segment that may carry a coin
    BuiltInKnife = 'K' ///< a segment with a knife stuck in it from the start
};

/// One ring template.
struct RingDesign {
    int No = 0;  ///< pattern number, reported in the game-over balance code
    art::SegmentMaterial material = art::SegmentMaterial::Wood;
    /// One SlotKind letter a slot. Slot i is centred at 270 + i * 360 / count degrees in the
    /// ring's frame (slot 0 at the bottom when the ring is not turned).
    std::string slots;
    /// Slots that carry a marble on their rim (boss rings only; never a built-in knife slot).
    std::vector<int> marbleSlots;
    /// The catalogue look of the built-in knives.
    int knifeLook = 0;

    int slotCount() const { return int(slots.size()); }
    int countOf(SlotKind kind) const;
    SlotKind slot(int index) const { return SlotKind(slots[size_t(index)]); }
};

/// Both ring lists: normal rings carry no marbles, every boss ring carries at least one.
struct ProtectorTable {
    std::vector<RingDesign> normal;
    std::vector<RingDesign> boss;
};

/// Fewest and most slots a ring may have (the geometry is made for this span).
inline constexpr int kMinRingSlots = 3;
inline constexpr int kMaxRingSlots = 24;
/// Most marbles on one ring.
inline constexpr int kMaxRingMarbles = 8;

/// Reads and checks the ring table at path. On a problem returns false with error set to one
/// line naming the file, the field and the value; out is then unspecified.
bool loadProtectorTable(const std::string& path, ProtectorTable& out, std::string& error);

/// The material of a table name ("Wood", "Stone", "Metal", "Ice", "Crystal", "Candy").
bool materialFromName(const std::string& name, art::SegmentMaterial& out);

}  // namespace content::tables
