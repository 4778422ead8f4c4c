#pragma once
// The music player: one of three background tracks, switched with a short stepped fade-out,
// paused while a rewarded video is on screen, silenced by the music switch.
#include <cstdint>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/time/sequence.h"

/// A scene object; the most recently created one is instance. It is not kept across scene
/// loads. The music switch lives in the store under "music_enabled" and is read at every use.
/// Main thread only.
class Music : public engine::Component {
public:
    /// The tracks, by the index of their clip in musicClips.
    enum class Type : int32_t { None = 0, MainMusic = 1, NormalBattle = 2, BossBattle = 3 };

    /// Preference key of the music switch: 1 = on, any other stored value = off, absent = on.
    static constexpr const char* MusicEnabledKey = "music_enabled";
    /// Each fade step lowers the volume by this much and waits this long (five steps from full
    /// volume: 0.5 s).
    static constexpr float kFadeStepVolume = 0.2f;
    static constexpr double kFadeStepSeconds = 0.1;
    /// The fade ends once the volume is below this.
    static constexpr float kSilentVolume = 0.1f;

    /// The most recently created music player; null when none exists.
    static inline engine::Ref<Music> instance;

    /// The source that plays the music; may be unset (then the player does nothing).
    engine::Ref<engine::AudioSource> audioSource;
    /// Clips indexed by the value of Type; entry 0 (None) is never played. A missing entry or a
    /// null clip leaves the source silent.
    std::vector<engine::AudioClipPtr> musicClips;

    void onCreated() override;
    void onDestroyed() override;

    /// Switches to a track: nothing for None, nothing when that track is already playing;
    /// otherwise fades the current one out in steps and starts the new one at full volume (it
    /// only plays when music is on). Every request runs its own fade; the one that ends last
    /// decides the track.
    void Play(Type type);
    /// Play(currentType).
    void Play();
    /// Stops the source.
    void Stop();
    /// Pauses, respectively resumes where paused; both do nothing when music is off.
    void Pause();
    void UnPause();

    /// The music switch (read from the store).
    static bool IsEnabled();
    /// Stores the switch; with updateMusic, then follows it (UpdateSetting).
    void SetEnabled(bool enabled, bool updateMusic);
    /// Music on: Play(currentType); off: stop. Nothing without a source.
    void UpdateSetting();

    /// The track last switched to (None until the first switch ends).
    Type CurrentType() const { return currentType; }

private:
    engine::Sequence switchTrack(Type type);

    Type currentType = Type::None;
};
