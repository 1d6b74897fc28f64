// The addresses of the heap blocks the program holds (dos.cpp): a set that
// takes no allocation of its own for each block, so that keeping track of
// the heap costs next to nothing (an open-addressing table that doubles
// when it fills, removed entries marked and swept out when it is rebuilt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class BlockSet {
 public:
  // `block` is not in the set (an address the heap has just handed out).
  void insert(void* block);
  // False when `block` was not in the set.
  bool erase(void* block);
  std::size_t size() const { return count_; }
  void clear();

  template <typename Visit>
  void for_each(Visit visit) const {
    for (void* slot : slots_)
      if (slot != nullptr && slot != gone()) visit(slot);
  }

 private:
  static void* gone() { return const_cast<char*>(&kGone); }
  std::size_t home_of(const void* block) const;
  void rebuild(std::size_t slots);

  static const char kGone;  // its address marks a removed entry
  std::vector<void*> slots_;  // a power of two long, or empty
  std::size_t count_ = 0;     // entries in the set
  std::size_t removed_ = 0;   // slots marked gone
};

}  // namespace pc
