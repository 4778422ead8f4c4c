#include "targets/marble.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/collision_tags.h"
#include "foundation/helper.h"
#include "platform/core/engine.h"
#include "platform/render/font.h"
#include "platform/ui/ui_widgets.h"
#include "targets/ring_riders.h"

namespace {
/// Characters that draw nothing keep their colour while the hint blinks.
bool isInvisible(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0' || c == U'\u3000';
}

/// The per-character colours of label, one per code point: those it has, and for the rest its
/// colour with an opaque per-character alpha (the label's own alpha still multiplies it).
void fillCharacterColors(engine::Text& label, size_t codepoints) {
    const size_t had = std::min(label.characterColors.size(), codepoints);
    label.characterColors.resize(codepoints);
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = had; i < codepoints; ++i)
        label.characterColors[i] = {byte(label.color.r), byte(label.color.g), byte(label.color.b), 255};
}
}  // namespace

void Marble::onStarted() { DoOn(); }

bool Marble::IsOn() const { return Helper::IsGameObjectActive(On) && !Helper::IsGameObjectActive(Off); }

void Marble::DoOn() {
    Helper::ActiveGameObject(On, true);
    Helper::ActiveGameObject(Off, false);
}

void Marble::DoOff() {
    Helper::ActiveGameObject(On, false);
    Helper::ActiveGameObject(Off, true);
    DoHitSignalOff();
}

void Marble::DoHitSignalOn() {
    Helper::ActiveGameObject(HitSignal, true);
    if (blinkSequence_) stopSequence(blinkSequence_);  // one blink at a time
    blinkSequence_ = startSequence(BlinkSequence());
}

void Marble::DoHitSignalOff() {
    Helper::ActiveGameObject(HitSignal, false);
    if (blinkSequence_) stopSequence(blinkSequence_);
    blinkSequence_ = 0;
}

engine::Sequence Marble::BlinkSequence() {
    engine::Text* label = HitSignal.get();
    if (!label) co_return;
    const std::u32string characters = engine::decodeUtf8(label->text);
    fillCharacterColors(*label, characters.size());
    for (;;) {
        // The label may have been removed while the blink waited.
        label = HitSignal.get();
        if (!label) co_return;
        if (label->characterColors.size() < characters.size()) fillCharacterColors(*label, characters.size());
        for (size_t i = 0; i < characters.size(); ++i) {
            if (isInvisible(characters[i])) continue;
            engine::Color32& color = label->characterColors[i];
            const int faded = std::clamp(int(color.a) - int(FadeSteps), 0, 255);
            color.a = faded == 0 ? 255 : uint8_t(faded);
        }
        co_await engine::seconds(kBlinkStepSeconds);
    }
}

void Marble::ReleaseAllKnife() {
    const std::vector<engine::GameObject*> children = gameObject().children();
    for (engine::GameObject* child : children) {
        if (child->tag() != CollisionTag::Knife) continue;
        if (StuckKnife* knife = child->getComponent<StuckKnife>())
            knife->DestroyImmediately();
        else
            engine::destroyImmediate(child);
    }
}
