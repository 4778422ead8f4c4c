#pragma once
// The tags by which a knife tells what it touched. Every object that takes part in a contact
// carries one of these; the knife's rules, the ring and the pickups compare against them.

namespace CollisionTag {
/// A thrown knife, and a flying knife's pickup reach.
inline constexpr const char* Knife = "Knife";
/// A ring segment's built-in knife.
inline constexpr const char* ProtectorKnife = "ProtectorKnife";
/// A ring segment.
inline constexpr const char* Protector = "Protector";
/// A target's face.
inline constexpr const char* Mask = "Mask";
/// A boss ring's marble.
inline constexpr const char* Marble = "Marble";
/// A coin on a ring segment.
inline constexpr const char* Coin = "Coin";
/// An apple on the circle target.
inline constexpr const char* Apple = "Apple";
}  // namespace CollisionTag
