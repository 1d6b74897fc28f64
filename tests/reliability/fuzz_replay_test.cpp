// Replays the inputs kept for one fuzz target (its seed corpus in
// fuzz/corpus/TARGET and the inputs of crashes it found, kept in
// tests/reliability/crashes/TARGET) through the target, in the ordinary
// build: a crash fixed once stays fixed. Built once per target, with
// ZB_FUZZ_TARGET naming it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> kept_inputs() {
  const char* source_dir = std::getenv("ZELBROCK_SOURCE_DIR");
  const fs::path source = source_dir ? source_dir : ".";
  std::vector<fs::path> inputs;
  for (const fs::path& dir : {source / "fuzz/corpus" / ZB_FUZZ_TARGET,
                              source / "tests/reliability/crashes" / ZB_FUZZ_TARGET}) {
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  return inputs;
}

TEST(FuzzReplay, KeptInputsRunClean) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(nullptr, nullptr);
  const std::vector<fs::path> inputs = kept_inputs();
  ASSERT_FALSE(inputs.empty()) << "no inputs kept for " << ZB_FUZZ_TARGET;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::ifstream in(input, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // -1: an input the target does not take (it stays out of the corpus).
    const int result = LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    EXPECT_TRUE(result == 0 || result == -1) << result;
  }
}

}  // namespace
