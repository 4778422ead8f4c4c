// Baked words live in the engine's context, within a byte cap, the least recently drawn going first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/art/art_kit.h"
#include "platform/core/engine.h"

namespace {

using art::kit::wordTexture;

TEST(WordCache, StaysUnderItsCapAndLetsTheLeastRecentlyDrawnWordGoFirst) {
    engine::Engine e;
    const art::kit::WordStyle style;
    const engine::Texture kept = wordTexture("KEPT", style);
    const engine::Texture firstGone = wordTexture("STAGE 0", style);
    size_t most = 0;
    for (int stage = 1; stage <= 60; ++stage) {
        wordTexture("STAGE " + std::to_string(stage), style);
        EXPECT_EQ(wordTexture("KEPT", style), kept);  // drawn every time: never the oldest
        // Sampled after each stage, so the cap is checked against the highest reading of the loop,
        // not just the last.
        most = std::max(most, art::kit::wordCacheBytes());
    }
    EXPECT_LE(most, art::kit::kWordCacheBytes);
    // Without this lower bound, a cache that kept almost nothing would pass the cap check too.
    EXPECT_GT(most, art::kit::kWordCacheBytes / 2) << "sixty words fill the cache";
    // 62 distinct words were asked for: KEPT and STAGE 0 to STAGE 60. A smaller count means some
    // were dropped.
    EXPECT_LT(art::kit::wordCacheCount(), 62u);
    EXPECT_FALSE(wordTexture("STAGE 0", style) == firstGone) << "the oldest word was baked again";
    EXPECT_EQ(wordTexture("STAGE 60", style), wordTexture("STAGE 60", style));
}

TEST(WordCache, AFreshEngineHasBakedNoWord) {
    {
        engine::Engine first;
        wordTexture("VICTORY!", {});
        EXPECT_EQ(art::kit::wordCacheCount(), 1u);
    }
    // The block above has already destroyed the first engine, so its baked word must not show up
    // in these counts.
    engine::Engine second;
    EXPECT_EQ(art::kit::wordCacheCount(), 0u);
    EXPECT_EQ(art::kit::wordCacheBytes(), 0u);
}

}  // namespace
