#include "pc/host_file.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pc/machine.hpp"

namespace pc {

namespace {

// Never wait on a FIFO or a device, never let one become the controlling
// terminal, never hand a descriptor to a child process.
constexpr int kAlwaysFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void report_special_file(const std::string& path, mode_t mode) {
  static std::set<std::string> reported;
  std::error_code ec;
  if (!reported.insert(std::filesystem::absolute(path, ec).string()).second) return;
  std::fprintf(stderr, "%s: %s is %s, not a regular file: left alone\n",
               machine().file_messages.program.c_str(), path.c_str(), kind_of(mode));
}

// The errno for something other than a regular file at `path`: EISDIR for
// a directory, which says it all; else `error`, once the path and what it
// is have been said.
int special_file(const std::string& path, mode_t mode, int error) {
  if (S_ISDIR(mode)) return EISDIR;
  report_special_file(path, mode);
  return error;
}

// Keeps `fd` (opened with `flags`) when it is a regular file's, now in
// blocking mode; otherwise closes it, reports the path and sets errno.
int keep_if_regular(int fd, const std::string& path, int flags) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = special_file(path, st.st_mode, EINVAL);
    return -1;
  }
  // Of the flags that can change after opening, only O_APPEND was asked for.
  ::fcntl(fd, F_SETFL, flags & O_APPEND);
  return fd;
}

std::string directory_of(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int open_regular_file(const std::string& path, int flags) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  flags |= kAlwaysFlags | (writes ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    // A FIFO opened for writing with no reader, without waiting for one.
    struct stat st {};
    if (errno == ENXIO && ::stat(path.c_str(), &st) == 0) report_special_file(path, st.st_mode);
    return -1;
  }
  return keep_if_regular(fd, path, flags);
}

int create_new_file(const std::string& path) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kAlwaysFlags;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  return keep_if_regular(fd, path, flags);
}

int create_fresh_file(const std::string& path, bool also_read) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      errno = special_file(path, st.st_mode, EEXIST);
      return -1;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  }
  const int flags = (also_read ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | kAlwaysFlags;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  return keep_if_regular(fd, path, flags);
}

int remove_plain_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return ::unlink(path.c_str());
}

int rename_plain_file(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  // What a link at `to` leads to decides: the link itself may be replaced,
  // but not when it stands for a FIFO, a device or a directory.
  if (::stat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = special_file(to, st.st_mode, EEXIST);
    return -1;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return -1;
  sync_directory(directory_of(to));
  return 0;
}

int read_regular_file(const std::string& path, std::size_t max_bytes, std::string& text) {
  const int fd = open_regular_file(path, O_RDONLY);
  if (fd < 0) return -1;
  text.clear();
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    int error = got < 0 ? errno : 0;
    if (got > 0) text.append(buffer, std::size_t(got));
    if (text.size() > max_bytes) error = EFBIG;
    if (got == 0 || error) {
      ::close(fd);
      errno = error;
      return error ? -1 : 0;
    }
  }
}

int replace_file(const std::string& path, const std::string& text) {
  const std::string fresh = path + ".new";
  const int fd = create_fresh_file(fresh);
  if (fd < 0) return -1;
  int error = 0;
  for (std::size_t done = 0; done < text.size() && !error;) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) error = wrote < 0 ? errno : ENOSPC;
    else done += std::size_t(wrote);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (!error && rename_plain_file(fresh, path) != 0) error = errno;
  if (!error) return 0;
  remove_plain_file(fresh);
  errno = error;
  return -1;
}

FileLock lock_file(int fd, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + patience;
  // A holder keeps it for a few file operations: look again soon, then
  // less often.
  std::chrono::microseconds pause(500);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::kHeld;
    if (errno == EINTR) continue;
    if (errno == ENOLCK) return FileLock::kUnsupported;
    if (errno != EWOULDBLOCK) return FileLock::kFailed;
    const Clock::time_point now = Clock::now();
    if (now >= give_up) return FileLock::kBusy;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, give_up - now));
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
}

void unlock_file(int fd) { ::flock(fd, LOCK_UN); }

std::string make_directory(const std::string& directory, unsigned mode) {
  if (directory.empty()) return "no directory named";
  // Each step as the kernel resolves it (mkdir -p does the same): "a/.."
  // is the parent of what the link a points to, not the directory itself.
  const std::filesystem::path path(directory);
  std::filesystem::path partial;
  for (const std::filesystem::path& part : path) {
    partial /= part;
    if (::mkdir(partial.c_str(), mode_t(mode)) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) return "it is not a directory";
  return {};
}

std::string home_directory() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{}, *found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

}  // namespace pc
