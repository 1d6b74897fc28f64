#include "pc/dos_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/costs.hpp"
#include "pc/dos_directory.hpp"
#include "pc/file_messages.hpp"
#include "pc/machine.hpp"

namespace pc {

struct DosFile {
  std::FILE* host = nullptr;
  bool text = false;
  bool written = false;  // opened for writing: in the save directory
  bool eof = false;   // a read found no more data (or Ctrl-Z in text mode)
  std::string name, path;         // as the program named it; on the host
  bool failure_reported = false;  // said once on stderr (file_messages.hpp)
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

int read_raw(DosFile* f) {
  int c = std::fgetc(f->host);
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
  std::string host_mode;
  bool text = true, writes = false;
  for (const char* m = mode; *m; ++m) {
    if (*m == 'b') text = false;
    else if (*m != 't') host_mode += *m;
    if (*m == 'w' || *m == 'a' || *m == '+') writes = true;
  }
  host_mode += 'b';
  std::string path = writes ? host_path_for_writing(name) : host_path_for_reading(name);
  std::FILE* host = std::fopen(path.c_str(), host_mode.c_str());
  if (!host) {
    DosFile failed{nullptr, text, writes, false, name, path};
    file_failed(&failed, errno);
    return nullptr;
  }
  return new DosFile{host, text, writes, false, name, path};
}

int dos_fclose(DosFile* file) {
  charge(cost::file_call_ns);
  if (!file) return kEof;
  int r = std::fclose(file->host);
  if (r != 0) file_failed(file, errno);
  bool written = file->written;
  delete file;
  if (written) saved_files_changed();
  return r == 0 ? 0 : kEof;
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
    int next = std::fgetc(file->host);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, file->host);
  }
  return c;
}

int dos_fputc(int c, DosFile* file) {
  if ((file->text && c == '\n' && std::fputc('\r', file->host) == EOF) ||
      std::fputc(c, file->host) == EOF) {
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
  if (std::rename(from_path.c_str(), to_path.c_str()) != 0) {
    report_unrenamed(from_path, to_path, errno);
    return -1;
  }
  saved_files_changed();
  return 0;
}

int dos_remove(const char* name) {
  charge(cost::file_call_ns);
  const std::string path = host_path_for_writing(name);
  if (std::remove(path.c_str()) != 0) {
    report_unremoved(path, errno);
    return -1;
  }
  saved_files_changed();
  return 0;
}

}  // namespace pc
