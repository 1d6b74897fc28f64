#include "pc/dos_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/costs.hpp"
#include "pc/dos_directory.hpp"
#include "pc/file_messages.hpp"
#include "pc/host_file.hpp"
#include "pc/machine.hpp"

namespace pc {

struct DosFile {
  std::FILE* host = nullptr;
  bool text = false;
  bool written = false;  // opened for writing: in the save directory
  bool eof = false;   // a read found no more data (or Ctrl-Z in text mode)
  std::string name, path;         // as the program named it; on the host
  bool failure_reported = false;  // said once on stderr (file_messages.hpp)
  bool locked = false;            // dos_lock holds it
};

namespace {
constexpr int kCtrlZ = 0x1A;

void saved_files_changed() {
  if (Front* front = machine().front) front->saved_files_changed();
}

// Says on stderr, once per open file, that it could not be read or written.
void file_failed(DosFile* f, int error) {
  if (f->failure_reported) return;
  f->failure_reported = true;
  if (f->written) report_unwritable(f->path, error);
  else report_unreadable(f->name, f->path, error);
}

// Lets the lock of `f` go: the host's, the front's and the machine's hold.
void let_lock_go(DosFile* f) {
  if (!f->locked) return;
  f->locked = false;
  unlock_file(fileno(f->host));
  Machine& m = machine();
  if (m.front) m.front->unlock_saved_files();
  --m.locks_held;
}

// The program runs on one thread: no stream needs its lock.
int read_raw(DosFile* f) {
  int c = getc_unlocked(f->host);
  if (c == EOF) {
    f->eof = true;
    if (std::ferror(f->host)) file_failed(f, errno);
  }
  return c;
}
}  // namespace

DosFile* dos_fopen(const char* name, const char* mode) {
  charge(cost::file_call_ns);
  if (!name || !mode) return nullptr;
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
  bool text = true, update = false;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == 'b') text = false;
    if (*m == '+') update = true;
  }
  const bool writes = kind != 'r' || update;
  const bool data_file = is_data_file(name);
  // Another copy of the program may have changed a save since: a front that
  // keeps them elsewhere brings them up to date before one is read.
  if (!writes && !data_file && machine().front) machine().front->refresh_saved_files();
  const std::string path = writes ? host_path_for_writing(name) : host_path_for_reading(name);
  int fd = -1;
  if (kind == 'w') {
    fd = create_fresh_file(path, update);
  } else if (kind == 'a') {
    fd = open_regular_file(path, (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND);
  } else {
    fd = open_regular_file(path, update ? O_RDWR : O_RDONLY);
  }
  if (fd < 0) {
    // A special file has been said already, with what it is; a save it
    // stops is lost, and said as such.
    if (errno != EINVAL || writes) {
      DosFile failed{nullptr, text, writes, false, name, path};
      file_failed(&failed, errno);
    }
    return nullptr;
  }
  if (!writes && data_file && !machine().data_files.empty()) check_data_file_size(name, path, fd);
  const char host_mode[] = {kind, update ? '+' : 'b', update ? 'b' : '\0', '\0'};
  std::FILE* host = ::fdopen(fd, host_mode);
  if (!host) {
    DosFile failed{nullptr, text, writes, false, name, path};
    file_failed(&failed, errno);
    ::close(fd);
    return nullptr;
  }
  return new DosFile{host, text, writes, false, name, path};
}

int dos_fclose(DosFile* file) {
  int r = kEof;
  if (file) {
    let_lock_go(file);
    r = std::fclose(file->host) == 0 ? 0 : kEof;
    if (r != 0) file_failed(file, errno);
    bool written = file->written;
    delete file;
    if (written) saved_files_changed();
  }
  // Charged once the file is closed: a run that ends in the meantime (a
  // script's `end`, a window closed) leaves no file open.
  charge(cost::file_call_ns);
  return r;
}

int dos_fgetc(DosFile* file) {
  if (file->eof) return kEof;
  int c = read_raw(file);
  if (c == EOF || !file->text) return c == EOF ? kEof : c;
  if (c == kCtrlZ) {
    file->eof = true;
    return kEof;
  }
  if (c == '\r') {
    // CR LF is one line end; a CR on its own ends a line too.
    int next = getc_unlocked(file->host);
    if (next != '\n' && next != EOF) std::ungetc(next, file->host);
    return '\n';
  }
  return c;
}

int dos_fputc(int c, DosFile* file) {
  if ((file->text && c == '\n' && putc_unlocked('\r', file->host) == EOF) ||
      putc_unlocked(c, file->host) == EOF) {
    file_failed(file, errno);
    return kEof;
  }
  return c & 0xFF;
}

char* dos_fgets(char* buffer, int limit, DosFile* file) {
  if (limit <= 0) return nullptr;
  int n = 0;
  while (n < limit - 1) {
    int c = dos_fgetc(file);
    if (c == kEof) break;
    buffer[n++] = char(c);
    if (c == '\n') break;
  }
  if (n == 0) return nullptr;
  buffer[n] = '\0';
  return buffer;
}

int dos_fputs(const char* text, DosFile* file) {
  for (const char* p = text; *p; ++p)
    if (dos_fputc(static_cast<unsigned char>(*p), file) == kEof) return kEof;
  return 0;
}

std::size_t dos_fread(void* buffer, std::size_t size, std::size_t count, DosFile* file) {
  if (size == 0 || count == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0, total = size * count;
  while (done < total) {
    int c = dos_fgetc(file);
    if (c == kEof) break;
    out[done++] = static_cast<unsigned char>(c);
  }
  return done / size;
}

std::size_t dos_fwrite(const void* buffer, std::size_t size, std::size_t count, DosFile* file) {
  if (size == 0 || count == 0) return 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t total = size * count;
  for (std::size_t i = 0; i < total; ++i)
    if (dos_fputc(in[i], file) == kEof) return i / size;
  return count;
}

bool dos_feof(const DosFile* file) { return file->eof; }
bool dos_ferror(const DosFile* file) { return std::ferror(file->host) != 0; }

int dos_fflush(DosFile* file) {
  if (std::fflush(file->host) != 0 || ::fsync(fileno(file->host)) != 0) {
    file_failed(file, errno);
    return kEof;
  }
  return 0;
}

int dos_rename(const char* from, const char* to) {
  charge(cost::file_call_ns);
  const std::string from_path = host_path_for_writing(from), to_path = host_path_for_writing(to);
  if (rename_plain_file(from_path, to_path) != 0) {
    report_unrenamed(from_path, to_path, errno);
    return -1;
  }
  saved_files_changed();
  return 0;
}

int dos_lock(DosFile* file, std::uint32_t, std::uint32_t) {
  Machine& m = machine();
  // The call's own cost already falls inside the hold: nothing else runs
  // between the lock and the program's use of it.
  ++m.locks_held;
  charge(cost::file_call_ns);
  if (file->locked) {
    --m.locks_held;
    return -1;
  }
  const int fd = fileno(file->host);
  const FileLock got = lock_file(fd, kLockPatience);
  if (got == FileLock::kBusy || got == FileLock::kFailed) {
    const int error = got == FileLock::kBusy ? EWOULDBLOCK : errno;
    --m.locks_held;
    report_unlockable(file->path, error, kLockPatience);
    return -1;
  }
  if (m.front && !m.front->lock_saved_files()) {
    unlock_file(fd);
    --m.locks_held;
    report_unlockable(file->path, EWOULDBLOCK, kLockPatience);
    return -1;
  }
  file->locked = true;
  return 0;
}

int dos_unlock(DosFile* file, std::uint32_t, std::uint32_t) {
  charge(cost::file_call_ns);  // still inside the hold: the machine catches up after it
  if (!file->locked) return -1;
  let_lock_go(file);
  return 0;
}

int dos_remove(const char* name) {
  charge(cost::file_call_ns);
  const std::string path = host_path_for_writing(name);
  if (remove_plain_file(path) != 0) {
    report_unremoved(path, errno);
    return -1;
  }
  saved_files_changed();
  return 0;
}

}  // namespace pc
