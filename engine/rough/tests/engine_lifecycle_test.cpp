/*
 * Drives the engine's start and free calls through the orders a host may use and checks their
 * results, the lines shown and the state left behind. Starts succeed repeatedly until the first
 * free; from then on a start must follow a free, and a second one in a row returns 0 with message
 * 15. Freeing also releases the pool blocks and clears the roughing context. The start flags are
 * global, so the fixture resets them before each test and restores them afterwards.
 */
#include "engine/rough/engine_lifecycle.hpp"

#include <gtest/gtest.h>

#include "engine/core/box.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/rough/roughing_state.hpp"

namespace {

// Each case starts from the flags of a freshly loaded library and puts back what it found.
class EngineLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = kez_engine_flags;
    kez_engine_flags = kez_engine_start_flags{};
  }
  void TearDown() override { kez_engine_flags = saved_; }
  recording_frame frame_;

 private:
  kez_engine_start_flags saved_;
};

// No free has happened since the flags were reset, so repeated starts are not yet refused.
TEST_F(EngineLifecycle, StartsAfterLoadingAllSucceedQuietly) {
  EXPECT_EQ(kez_init_engine_data(), 1);
  EXPECT_EQ(kez_init_engine_data(), 1);
  EXPECT_EQ(kez_init_engine_data(), 1);
  EXPECT_TRUE(frame_.lines.empty());
}

TEST_F(EngineLifecycle, FreeThenTwoStartsRefusesTheSecondWithMessage15) {
  frame_.messages.set(15, "Engine already started");
  EXPECT_EQ(kez_free_engine_data(), 1);
  EXPECT_EQ(kez_init_engine_data(), 1);
  EXPECT_TRUE(frame_.lines.empty());
  EXPECT_EQ(kez_init_engine_data(), 0);
  ASSERT_EQ(frame_.lines.size(), 1u);
  EXPECT_EQ(frame_.lines[0], "Engine already started");
}

// An empty message slot must not silence the refusal: one line still appears, with no text in it.
TEST_F(EngineLifecycle, TheRefusalShowsTheFramesEmptySlotAsAnEmptyLine) {
  frame_.messages.clear();
  kez_free_engine_data();
  kez_init_engine_data();
  EXPECT_EQ(kez_init_engine_data(), 0);
  ASSERT_EQ(frame_.lines.size(), 1u);
  EXPECT_EQ(frame_.lines[0], "");
}

TEST_F(EngineLifecycle, FreesAndStartsAlternate) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(kez_free_engine_data(), 1);
    EXPECT_EQ(kez_init_engine_data(), 1) << round;
  }
  // The third round ended with a start, so one more is refused; a single free is enough to allow
  // the next, even after a refusal.
  EXPECT_EQ(kez_init_engine_data(), 0);
  EXPECT_EQ(kez_free_engine_data(), 1);
  EXPECT_EQ(kez_init_engine_data(), 1);
}

TEST_F(EngineLifecycle, TwoFreesInARowDoNotBlockTheNextStart) {
  // The frame frees even when its initialisation stopped before the engine start.
  kez_free_engine_data();
  kez_init_engine_data();
  kez_free_engine_data();
  kez_free_engine_data();
  EXPECT_EQ(kez_init_engine_data(), 1);
  // Two frees do not add up to two permitted starts: the first start uses up both.
  EXPECT_EQ(kez_init_engine_data(), 0);
}

TEST_F(EngineLifecycle, TheFreeReleasesEveryPoolBlock) {
  // Never deleted here, because the free takes back the pool block it lives in and a later delete
  // would touch released memory.
  kez_box* box = new kez_box();
  (void)box;
  // Without a block in use beforehand, the zero count after the free would show nothing.
  ASSERT_GT(named_pool_block_count(kez_box::pool()), 0);
  const std::uint32_t generation = kez_pool_generation();
  EXPECT_EQ(kez_free_engine_data(), 1);
  EXPECT_EQ(named_pool_block_count(kez_box::pool()), 0);
  EXPECT_EQ(kez_pool_generation(), generation + 1);
}

// The roughing run's context points into pool memory: the free forgets it with its stock copy.
TEST_F(EngineLifecycle, TheFreeForgetsTheRoughingContext) {
  rough_context.stock = new kez_profile();
  // These casts only make the pointers non-null so that clearing them can be seen; nothing may
  // follow them, as just the stock is a real object.
  rough_context.record = reinterpret_cast<kez_rough_mthd_var*>(rough_context.stock);
  rough_context.grid = reinterpret_cast<fm_grid*>(rough_context.stock);
  rough_context.cutter = reinterpret_cast<tool*>(rough_context.stock);
  kez_free_engine_data();
  EXPECT_EQ(rough_context.stock, nullptr);
  EXPECT_EQ(rough_context.record, nullptr);
  EXPECT_EQ(rough_context.grid, nullptr);
  EXPECT_EQ(rough_context.cutter, nullptr);
}

}  // namespace
