/*
 * Plays one background track at a time through a single audio source. Play requests end in
 * switchTrack, a sequence that fades the source out over several frames and then swaps the clip.
 * currentType changes only after that fade, so until then the old track still counts as the
 * current one. The music switch is read from the store at each use and not cached here.
 */
#include "audio/music.h"

#include "platform/store/preferences.h"

void Music::onCreated() { instance = this; }

void Music::onDestroyed() {
    // A newer player may already have taken instance, and destroying the older one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

bool Music::IsEnabled() { return engine::Preferences::GetInt(MusicEnabledKey, 1) == 1; }

void Music::SetEnabled(bool enabled, bool updateMusic) {
    engine::Preferences::SetInt(MusicEnabledKey, enabled ? 1 : 0);
    if (updateMusic) UpdateSetting();
}

void Music::UpdateSetting() {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    if (IsEnabled())
        Play(currentType);
    else
        source->stop();
}

void Music::Play() { Play(currentType); }

void Music::Play(Type type) {
    if (type == Type::None) return;
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    if (type == currentType && source->isPlaying()) return;
    startSequence(switchTrack(type));
}

engine::Sequence Music::switchTrack(Type type) {
    // The volume is read afresh at every step: overlapping requests share the one source, and
    // whichever fade ends last leaves its track playing.
    while (audioSource && audioSource->volume() >= kSilentVolume) {
        audioSource->setVolume(audioSource->volume() - kFadeStepVolume);
        co_await engine::seconds(kFadeStepSeconds);
    }
    // The source can go away during a wait, so it is fetched again after the loop.
    engine::AudioSource* source = audioSource.get();
    if (!source) co_return;
    source->stop();
    currentType = type;
    const auto index = size_t(type);
    source->clip = index < musicClips.size() ? musicClips[index] : nullptr;
    source->setVolume(1.0f);  // no fade-in: the new track starts at full volume
    // With music off, the clip and currentType are set all the same, so UpdateSetting can start
    // this track later.
    if (IsEnabled()) source->play();
}

void Music::Stop() {
    if (engine::AudioSource* source = audioSource.get()) source->stop();
}

void Music::Pause() {
    if (!IsEnabled()) return;
    if (engine::AudioSource* source = audioSource.get()) source->pause();
}

void Music::UnPause() {
    if (!IsEnabled()) return;
    if (engine::AudioSource* source = audioSource.get()) source->unPause();
}
