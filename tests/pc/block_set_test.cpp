#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "pc/block_set.hpp"

namespace {

// Against a std::set, through growth, removals that leave marks behind and
// the sweeps that clear them: the same members, the same count.
TEST(BlockSet, HoldsExactlyWhatWasInsertedAndNotErased) {
  pc::BlockSet blocks;
  std::set<void*> expected;
  std::mt19937 random(1994);
  std::uintptr_t next = 0x10000;
  auto fresh = [&] { return reinterpret_cast<void*>(next += 16 * (1 + random() % 4)); };
  for (int round = 0; round < 20000; ++round) {
    // Mostly growing at first, then mostly shrinking, as a run's heap does.
    const bool add = expected.empty() || random() % 100 < (round < 10000 ? 70u : 30u);
    if (add) {
      void* block = fresh();
      blocks.insert(block);
      expected.insert(block);
    } else {
      auto it = expected.begin();
      std::advance(it, random() % expected.size());
      ASSERT_TRUE(blocks.erase(*it));
      expected.erase(it);
    }
    ASSERT_EQ(blocks.size(), expected.size()) << "round " << round;
  }
  EXPECT_FALSE(blocks.erase(fresh()));  // never inserted
  std::set<void*> seen;
  blocks.for_each([&](void* block) { EXPECT_TRUE(seen.insert(block).second); });
  EXPECT_EQ(seen, expected);
  for (void* block : expected) EXPECT_TRUE(blocks.erase(block));
  EXPECT_EQ(blocks.size(), 0u);
  blocks.clear();
  EXPECT_FALSE(blocks.erase(fresh()));
}

}  // namespace
