#pragma once
// What a knife tells a stage manager other than the game scene's controller (the test scenes'
// managers implement it and take the role when created).
#include <vector>

#include "platform/core/roles.h"

class KnifeEvents {
public:
    virtual ~KnifeEvents() = default;
    /// A knife struck a knife and the run is lost (0.3 s after the contact).
    virtual void OnKnifeRunLost() {}
    /// A knife switched a marble off.
    virtual void OnKnifeStruckMarble() {}
};

inline std::vector<KnifeEvents*> knifeEventListeners() { return engine::playersOf<KnifeEvents>(); }
