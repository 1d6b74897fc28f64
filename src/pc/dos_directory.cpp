#include "pc/dos_directory.hpp"

#include <strings.h>

#include <filesystem>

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
  if (directory.empty() || directory == "." || fs::path(name).is_absolute()) return name;
  return (fs::path(directory) / name).string();
}
}  // namespace

std::string find_in_directory(const std::string& directory, const std::string& dos_name) {
  std::string name = dos_to_host(dos_name);
  if (name.empty()) return {};
  std::error_code ec;
  std::string exact = joined(directory, name);
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  fs::path p(name);
  fs::path dir = fs::path(joined(directory, p.has_parent_path() ? p.parent_path().string() : "."));
  std::string base = p.filename().string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), base.c_str()) == 0)
      return joined(directory, p.has_parent_path() ? (p.parent_path() / candidate).string()
                                                   : candidate);
  }
  return {};
}

std::string host_path_for_reading(const std::string& name) {
  const FileDirectories& dirs = machine().directories;
  if (std::string found = find_in_directory(dirs.save, name); !found.empty()) return found;
  if (dirs.data != dirs.save)
    if (std::string found = find_in_directory(dirs.data, name); !found.empty()) return found;
  return joined(dirs.save, dos_to_host(name));
}

std::string host_path_for_writing(const std::string& name) {
  const FileDirectories& dirs = machine().directories;
  if (std::string found = find_in_directory(dirs.save, name); !found.empty()) return found;
  return joined(dirs.save, dos_to_host(name));
}

}  // namespace pc
