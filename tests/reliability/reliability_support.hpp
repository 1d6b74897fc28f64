// Helpers for the reliability tests: files as bytes, high-score tables as
// the program writes them, and a working directory of the test's own.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.hpp"  // read_bytes

namespace zb_test {

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

using Entries = std::vector<std::pair<std::string, unsigned long>>;

// HSCR.DAT as the program writes it: name and score lines, CR LF.
inline std::string table_bytes(const Entries& entries) {
  std::string out;
  for (const auto& [name, score] : entries) out += name + "\r\n" + std::to_string(score) + "\r\n";
  return out;
}

// Makes `dir` (emptied first) the working directory until destroyed.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace zb_test
