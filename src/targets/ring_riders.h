#pragma once
// What rides a target's ring as the ring sees it: knives stuck in its segments and marbles, and
// the pickups on its segments. The knife and the pickups implement these.

/// A knife attached to a segment or marble.
class StuckKnife {
public:
    virtual ~StuckKnife() = default;
    /// True for a thrown knife that struck and stuck (a segment's built-in knife is not one).
    virtual bool IsThrownAndStuck() const = 0;
    /// Removes the knife now.
    virtual void DestroyImmediately() = 0;
};

/// A pickup on a ring segment that a knife can collect.
class RingPickup {
public:
    virtual ~RingPickup() = default;
    /// Whether a knife striking the pickup collects it.
    virtual void SetKnifeHitApply(bool value) = 0;
};
