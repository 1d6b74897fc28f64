#include "pc/file_messages.hpp"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc/machine.hpp"

namespace pc {

namespace {
bool same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return same_name(n, name); });
}

const char* prefix() { return machine().file_messages.program.c_str(); }

SaveLostListener save_lost_listener;

void tell_save_lost(const std::string& path, int error) {
  if (save_lost_listener) save_lost_listener(path, std::strerror(error));
}
}  // namespace

void report_unreadable(const std::string& name, const std::string& host_path, int error) {
  FileMessages& messages = machine().file_messages;
  const bool data_file = listed(messages.data_files, name);
  if ((error == ENOENT && !data_file) || listed(messages.reported, name)) return;
  messages.reported.push_back(name);
  if (error == ENOENT) {
    const FileDirectories& dirs = machine().directories;
    std::string places = dirs.data == dirs.save ? dirs.save : dirs.save + " or " + dirs.data;
    std::fprintf(stderr, "%s: the data file %s is missing (not in %s)\n", prefix(), name.c_str(),
                 places.c_str());
  } else {
    std::fprintf(stderr, "%s: cannot read %s%s: %s\n", prefix(),
                 data_file ? "the data file " : "", host_path.c_str(), std::strerror(error));
  }
}

void report_unwritable(const std::string& host_path, int error) {
  std::fprintf(stderr, "%s: cannot write %s: %s\n", prefix(), host_path.c_str(),
               std::strerror(error));
  tell_save_lost(host_path, error);
}

void report_unrenamed(const std::string& from, const std::string& to, int error) {
  std::fprintf(stderr, "%s: cannot rename %s to %s: %s\n", prefix(), from.c_str(), to.c_str(),
               std::strerror(error));
  tell_save_lost(to, error);
}

void report_unremoved(const std::string& host_path, int error) {
  if (error == ENOENT) return;
  std::fprintf(stderr, "%s: cannot remove %s: %s\n", prefix(), host_path.c_str(),
               std::strerror(error));
}

void set_save_lost_listener(SaveLostListener listener) {
  save_lost_listener = std::move(listener);
}

}  // namespace pc
