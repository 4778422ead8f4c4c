// Every test starts with a fresh stand-alone context: a test of a single class reaches the log,
// the store and the other state without an engine, and leaves nothing for the next test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/context.h"

namespace {

class FreshContextPerTest final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { context_ = std::make_unique<engine::StandAloneContext>(); }
    void OnTestEnd(const testing::TestInfo&) override { context_.reset(); }

private:
    std::unique_ptr<engine::StandAloneContext> context_;
};

[[maybe_unused]] const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return true;
}();

}  // namespace
