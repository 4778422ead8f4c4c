// A headless run neither hears nor sees the game: it makes no sound and paints no baked image,
// though the game plays every sound (counted) and shows every background as in a window.
// Its own program, so that no other test has made the shared clips before it looks.
#include <gtest/gtest.h>

#include "content/sound_bank.h"
#include "gameplay/background_test.h"
#include "platform/audio/audio.h"
#include "platform/render/render_components.h"
#include "support/game_scene_fixture.h"

namespace {

class UnheardUnseenTest : public game_test::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine().system<engine::AudioMixer>().mixSamples = false;  // as the headless host
    }
};

TEST_F(UnheardUnseenTest, PlayingAStageMakesNoSoundAndPaintsNoBackground) {
    loadGameScene();
    runUntilThrowable();
    for (int i = 0; i < 4; ++i) {
        throwAndWaitForContact();
        step(40);  // past each sound's end: its play ends by its known length
    }
    const engine::AudioMixer& mixer = engine().system<engine::AudioMixer>();
    EXPECT_GE(mixer.startedCount("KnifeThrowSfx"), 3);  // a knife may meet a knife and end the round
    EXPECT_EQ(mixer.activeOneShotCount(), 0u);
    for (const engine::AudioClipPtr& clip : sharedSoundBank().allClips()) EXPECT_FALSE(clip->ready()) << clip->name;

    BackgroundTest* background = controller().BackGround.get();
    ASSERT_NE(background, nullptr);
    ASSERT_FALSE(background->materialName().empty());
    const engine::Texture& texture = background->TestSprite->texture;
    ASSERT_TRUE(texture.valid());
    EXPECT_GT(texture.width(), 0);  // its size is known unpainted
    EXPECT_TRUE(texture.data()->pendingBake) << "the background was painted without being drawn";
}

}  // namespace
