/*
 * Turns a DOS file name into a host path, with the save directory searched before the data
 * directory. Both lookups, for reading and for writing, rest on one search that tries the exact
 * name and then scans the directory without regard to case. They return a path even when nothing
 * matches, so the caller's own open or rename meets the error. The directories and the list of
 * data files are read from machine() at each call.
 */
#include "pc/dos_directory.hpp"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "pc/file_messages.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {
namespace fs = std::filesystem;

std::string dos_to_host(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string joined(const std::string& directory, const std::string& name) {
  // An absolute name ignores the directory, and "." adds no prefix, so paths in messages stay as
  // short as the program's own names.
  if (directory.empty() || directory == "." || fs::path(name).is_absolute()) return name;
  return (fs::path(directory) / name).string();
}

// A link whose target is not there (or cannot be reached).
bool broken_link(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  // Other errors, such as a refused permission, don't count: the link is then kept and opening it
  // shows the real error.
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR);
}
}  // namespace

std::string find_in_directory(const std::string& directory, const std::string& dos_name) {
  std::string name = dos_to_host(dos_name);
  if (name.empty()) return {};
  std::error_code ec;
  std::string exact = joined(directory, name);
  // symlink_status doesn't follow a link, so a broken one counts as found and the caller can judge
  // it.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  fs::path p(name);
  // Only the last component is matched without regard to case: for PICS\A.DAT, a host directory
  // pics is not found on a case-sensitive file system.
  fs::path dir = fs::path(joined(directory, p.has_parent_path() ? p.parent_path().string() : "."));
  std::string base = p.filename().string();
  // A directory that can't be opened sets ec, which ends the loop at once and gives the empty
  // result instead of an exception.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), base.c_str()) == 0)
      return joined(directory, p.has_parent_path() ? (p.parent_path() / candidate).string()
                                                   : candidate);
  }
  return {};
}

bool is_data_file(const std::string& name) {
  const std::vector<std::string>& files = machine().data_files;
  return files.empty() || std::any_of(files.begin(), files.end(), [&](const std::string& file) {
           return strcasecmp(file.c_str(), name.c_str()) == 0;
         });
}

std::string host_path_for_reading(const std::string& name) {
  const FileDirectories& dirs = machine().directories;
  // With one directory for both roles there is nothing to fall back to, so even a broken link is
  // returned as found.
  const bool data_directory = dirs.data != dirs.save && is_data_file(name);
  if (std::string found = find_in_directory(dirs.save, name); !found.empty()) {
    if (!data_directory || !broken_link(found)) return found;
    report_broken_link(name, found);
  }
  if (data_directory)
    if (std::string found = find_in_directory(dirs.data, name); !found.empty()) return found;
  return joined(dirs.save, dos_to_host(name));
}

std::string host_path_for_writing(const std::string& name) {
  const FileDirectories& dirs = machine().directories;
  // Reusing the spelling on disk keeps one file: writing HSCR.DAT where hscr.dat exists gives
  // hscr.dat, not a second file beside it.
  if (std::string found = find_in_directory(dirs.save, name); !found.empty()) return found;
  return joined(dirs.save, dos_to_host(name));
}

}  // namespace pc
