/*
 * Picks out which of the files a script carries the program saves, and lays files into a directory
 * for a run to start from. program_files filters the list, place_starting_files adds only what a
 * directory lacks, and ScratchSaves owns a temporary directory that each refill empties and fills
 * again. Both ways of placing files go through write_new_file.
 */
#include "session/starting_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/dos_directory.hpp"
#include "pc/host_file.hpp"

namespace session {

namespace {

std::string path_in(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

// The whole regular file at `path` when it holds at most `most` bytes.
std::optional<std::string> read_small_file(const std::string& path, std::size_t most) {
  const int fd = pc::open_regular_file(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // One exit serves a read error, the end of the file and a file too large; `got` tells them
    // apart below. The size is checked before the append, so `bytes` never passes `most`: with
    // 65536 allowed, a file of just that size is returned, and one byte more gives nullopt.
    if (got <= 0 || bytes.size() + std::size_t(got) > most) {
      ::close(fd);
      if (got == 0) return bytes;
      return std::nullopt;
    }
    bytes.append(buffer, std::size_t(got));
  }
}

// Writes `bytes` as the new file `path`; false, with errno, when it cannot.
bool write_new_file(const std::string& path, const std::string& bytes) {
  const int fd = pc::create_new_file(path);
  if (fd < 0) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 bytes sets no errno, so ENOSPC stands for it. The value is kept aside because
      // close and unlink may change errno, which place_starting_files puts in its message.
      const int error = wrote == 0 ? ENOSPC : errno;
      ::close(fd);
      ::unlink(path.c_str());
      errno = error;
      return false;
    }
    done += std::size_t(wrote);
  }
  return ::close(fd) == 0;
}

}  // namespace

std::vector<CarriedFile> program_files(const Script& script, const std::vector<pc::SavedFile>& saved,
                                       std::vector<std::string>& left_out) {
  std::vector<CarriedFile> files;
  for (const CarriedFile& file : script.files) {
    bool saves_it = false;
    for (const pc::SavedFile& s : saved)
      if (strcasecmp(s.name.c_str(), file.name.c_str()) == 0) saves_it = true;
    if (saves_it) files.push_back(file);
    else left_out.push_back("the script carries " + file.name +
                            ", which the program does not save: it is left out");
  }
  return files;
}

std::vector<std::string> place_starting_files(const std::vector<CarriedFile>& files,
                                              const std::string& directory) {
  std::vector<std::string> said;
  for (const CarriedFile& file : files) {
    const std::string there = pc::find_in_directory(directory, file.name);
    if (!there.empty()) {
      // An empty optional equals no string, so a file that cannot be read or is over the limit
      // counts as differing.
      if (read_small_file(there, kMaxCarriedFileBytes) != file.bytes)
        said.push_back("the script starts from its own " + file.name + ", and " + there +
                       " differs: that one is kept, and the run may go another way");
      continue;
    }
    const std::string path = path_in(directory, file.name);
    if (!write_new_file(path, file.bytes))
      said.push_back("cannot write " + path + ": " + std::strerror(errno));
  }
  return said;
}

ScratchSaves::ScratchSaves(std::vector<CarriedFile> files) : files_(std::move(files)) {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is unset, empty or relative gives way to /tmp. mkdtemp writes the final name
  // over the X's in place, hence the string's own buffer.
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zelbrock-replay-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why_ = "cannot make a scratch directory in " + pattern.substr(0, pattern.rfind('/')) + ": " +
           std::strerror(errno);
    return;
  }
  path_ = pattern;
  refill();
}

ScratchSaves::~ScratchSaves() {
  if (path_.empty()) return;
  empty();
  ::rmdir(path_.c_str());
}

void ScratchSaves::empty() {
  DIR* dir = ::opendir(path_.c_str());
  if (!dir) return;
  // The names are gathered first, so that nothing is removed while readdir is still walking the
  // directory.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : names) pc::remove_plain_file(path_in(path_, name));
}

void ScratchSaves::refill() {
  if (path_.empty()) return;
  empty();
  for (const CarriedFile& file : files_) write_new_file(path_in(path_, file.name), file.bytes);
}

}  // namespace session
