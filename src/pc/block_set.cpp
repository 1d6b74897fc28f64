#include "pc/block_set.hpp"

namespace pc {

const char BlockSet::kGone = 0;

std::size_t BlockSet::home_of(const void* block) const {
  // Blocks are aligned: the low bits say nothing. Fibonacci hashing spreads
  // the rest over the table.
  const std::uint64_t h = (std::uint64_t(reinterpret_cast<std::uintptr_t>(block)) >> 4) *
                          0x9E3779B97F4A7C15ull;
  return std::size_t(h >> 32) & (slots_.size() - 1);
}

void BlockSet::rebuild(std::size_t slots) {
  std::vector<void*> old(slots, nullptr);
  old.swap(slots_);
  count_ = removed_ = 0;
  for (void* block : old)
    if (block != nullptr && block != gone()) insert(block);
}

void BlockSet::insert(void* block) {
  // At most half the slots in use (entries and marks): probes stay short.
  // When full of marks rather than entries, the table is swept at its size.
  if ((count_ + removed_ + 1) * 2 > slots_.size()) {
    const bool grow = (count_ + 1) * 4 > slots_.size();
    rebuild(slots_.empty() ? 64 : grow ? slots_.size() * 2 : slots_.size());
  }
  std::size_t i = home_of(block);
  while (slots_[i] != nullptr && slots_[i] != gone()) i = (i + 1) & (slots_.size() - 1);
  if (slots_[i] == gone()) --removed_;
  slots_[i] = block;
  ++count_;
}

bool BlockSet::erase(void* block) {
  if (slots_.empty()) return false;
  for (std::size_t i = home_of(block); slots_[i] != nullptr; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i] == block) {
      slots_[i] = gone();
      --count_;
      ++removed_;
      return true;
    }
  }
  return false;
}

void BlockSet::clear() {
  slots_.clear();
  count_ = removed_ = 0;
}

}  // namespace pc
