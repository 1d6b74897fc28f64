// The one table of host keys by place: each key once under each name, and
// both names of a key lead to the same PC key.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "front/physical_keys.hpp"

namespace {

TEST(PhysicalKeys, EachPlaceHasOneNameOfEachKindAndBothGiveThePcKey) {
  std::set<int> usages;
  std::set<std::string> codes;
  for (const front::PhysicalKey& key : front::physical_keys()) {
    EXPECT_TRUE(usages.insert(key.usb_usage).second) << "usage " << key.usb_usage;
    EXPECT_NE(key.scan_code, 0) << "usage " << key.usb_usage;
    EXPECT_EQ(front::scan_code_for_usage(key.usb_usage), key.scan_code);
    if (!key.code) continue;
    EXPECT_TRUE(codes.insert(key.code).second) << key.code;
    EXPECT_EQ(front::scan_code_for_code(key.code), key.scan_code) << key.code;
  }
  // Past the table's ends, and the OS keys between the modifiers: none.
  for (int usage : {-1, 0, 0x46, 0x48, 0x65, 0xE3, 0xE7, 0x1FF})
    EXPECT_EQ(front::scan_code_for_usage(usage), 0) << "usage " << usage;
}

}  // namespace
