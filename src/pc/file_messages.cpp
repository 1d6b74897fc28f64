/*
 * Words the complaints about the program's files and prints them on stderr, keeping their
 * bookkeeping in machine(). Trouble with a data file passes through a list of names already
 * reported, so repeated opens don't repeat the message. Trouble with a save is first traced from
 * the file that failed to the saved file it serves, then goes through one function that counts it,
 * prints it and tells the listener. A failed removal is only printed, since no save is lost by it.
 */
#include "pc/file_messages.hpp"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "pc/machine.hpp"

namespace pc {

namespace {
bool same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Ignores case like the file lookup, so HSCR.DAT and hscr.dat are one entry, whether the list
// holds data files, companions or names already reported.
bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return same_name(n, name); });
}

// The pointer belongs to the machine's string, so use it at once and don't keep it across a change
// of the settings.
const char* prefix() { return machine().file_messages.program.c_str(); }

// True the first time in a run for `name`.
bool first_report(const std::string& name) {
  // Asking also records the name, so call this only when a message is certain to follow; otherwise
  // the name's one report is used up in silence.
  FileMessages& messages = machine().file_messages;
  if (listed(messages.reported, name)) return false;
  messages.reported.push_back(name);
  return true;
}

std::string bytes(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// What a save lost through `host_path` is called: the path of the saved
// file when `host_path` is one of its companions (in the same directory),
// else `host_path` itself.
struct SavedPath {
  std::string path;
  // True when path was swapped for the saved file's, so a message can still mention the companion
  // that failed.
  bool companion = false;
};
// If HSCR.DAT lists HSCR.NEW as a companion, saves/HSCR.NEW gives saves/HSCR.DAT with companion
// true. A file that no entry knows comes back unchanged. The first matching entry decides.
SavedPath saved_path_for(const std::string& host_path) {
  const std::filesystem::path path(host_path);
  const std::string base = path.filename().string();
  for (const SavedFile& saved : machine().file_messages.saved_files) {
    if (same_name(saved.name, base)) return {host_path};
    if (listed(saved.companions, base)) return {(path.parent_path() / saved.name).string(), true};
  }
  return {host_path};
}

std::string base_name(const std::string& host_path) {
  return std::filesystem::path(host_path).filename().string();
}

// Kept outside machine(), since it belongs to the process and not to one run.
SaveLostListener save_lost_listener;

// Every lost save passes here: said on stderr with the saved file's path
// and why, counted, and told to the front's listener.
void lost_save(const std::string& saved_path, const std::string& why) {
  // Counted before the listener runs, so a listener that reads the count finds this loss included.
  ++machine().file_messages.lost_saves;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", prefix(), saved_path.c_str(), why.c_str());
  if (save_lost_listener) save_lost_listener(saved_path, why);
}

// Why a companion's name could not be taken: something else is there.
bool taken_name(int error) {
  // Errors such as a full disk are left out: they concern the save itself, and naming the
  // companion would explain nothing.
  return error == EISDIR || error == EEXIST || error == ELOOP || error == EINVAL;
}

std::string reason(int error) {
  // EINVAL is what opening gives for a special file; the host's own text for it would tell the
  // player nothing.
  return error == EINVAL ? "it is not a regular file" : std::strerror(error);
}
}  // namespace

void report_unreadable(const std::string& name, const std::string& host_path, int error) {
  const bool data_file = listed(machine().data_files, name);
  // The order matters: a missing file that is no data file returns before first_report, so a later
  // read error under that name can still be said.
  if ((error == ENOENT && !data_file) || !first_report(name)) return;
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

void check_data_file_size(const std::string& name, const std::string& host_path, int descriptor) {
  const DataFileSize rule = machine().file_messages.data_file_size;
  struct stat st {};
  if (rule == nullptr || ::fstat(descriptor, &st) != 0) return;
  const std::uint64_t size = std::uint64_t(st.st_size);
  unsigned char header[2] = {0, 0};
  // Stays empty when the two header bytes could not be had, which selects the message further
  // down.
  std::optional<DataFileShape> shape;
  // pread leaves the descriptor's offset alone, so the stream dos_fopen then builds on it still
  // starts at the first byte.
  if (size >= 2 && ::pread(descriptor, header, 2, 0) == 2) {
    shape = rule(name, header[0], header[1]);
    // Both bounds are inclusive, and a name the rule doesn't know passes without a word.
    if (!shape || (size >= shape->least && size <= shape->most)) return;
  } else if (!rule(name, 0, 0)) {
    return;  // not a file the rule knows, whatever its header
  }
  if (!first_report(name)) return;
  if (!shape) {
    std::fprintf(stderr, "%s: the data file %s is %s, too short to hold its size\n", prefix(),
                 host_path.c_str(), bytes(size).c_str());
    return;
  }
  // Bounds of 100 and 100 read "100 bytes"; 100 and 200 read "100 to 200 bytes".
  const std::string expected = shape->least == shape->most
                                   ? bytes(shape->least)
                                   : std::to_string(shape->least) + " to " + bytes(shape->most);
  std::fprintf(stderr, "%s: the data file %s is %s, not the %s of %s: it is used as it is\n",
               prefix(), host_path.c_str(), bytes(size).c_str(), expected.c_str(),
               shape->what.c_str());
}

void report_broken_link(const std::string& name, const std::string& link_path) {
  // The suffix gives the link an entry of its own, so a fault in the data directory's file of the
  // same name is still reported.
  if (!first_report(name + " (a link)")) return;
  std::error_code error;
  // The error_code overload gives an empty path on failure instead of throwing, and the message
  // then says "nothing".
  const std::string target = std::filesystem::read_symlink(link_path, error).string();
  std::fprintf(stderr,
               "%s: the data file %s in the save directory is a broken link (to %s): it is "
               "passed over for the data directory's\n",
               prefix(), link_path.c_str(), target.empty() ? "nothing" : target.c_str());
}

void report_unwritable(const std::string& host_path, int error) {
  const SavedPath saved = saved_path_for(host_path);
  // If HSCR.NEW is a companion and a directory has that name, the message names HSCR.DAT as lost
  // and HSCR.NEW as the obstacle.
  if (saved.companion && taken_name(error))
    lost_save(saved.path, base_name(host_path) + " beside it cannot be made: " + reason(error));
  else
    lost_save(saved.path, reason(error));
}

void report_unlockable(const std::string& host_path, int error, std::chrono::milliseconds waited) {
  const std::string saved = saved_path_for(host_path).path;
  // The wait is cut to whole seconds: 5000 ms reads "5 s".
  if (error == EWOULDBLOCK)
    lost_save(saved, "another process kept it locked for more than " +
                         std::to_string(waited.count() / 1000) + " s");
  else
    lost_save(saved, "cannot lock " + base_name(host_path) + ": " + reason(error));
}

void report_unrenamed(const std::string& from, const std::string& to, int error) {
  // A missing `from` is the new file's fault; anything else is the name's.
  const std::string saved = saved_path_for(to).path;
  // The bare error text would seem to speak of the saved file, so the message names the source
  // that vanished.
  if (error == ENOENT)
    lost_save(saved, base_name(from) + " is gone: " + reason(error));
  else
    lost_save(saved, reason(error));
}

void report_unremoved(const std::string& host_path, int error) {
  // A file already absent is no news to the player, though dos_remove still returns -1 to the
  // program.
  if (error == ENOENT) return;
  std::fprintf(stderr, "%s: cannot remove %s: %s\n", prefix(), host_path.c_str(),
               std::strerror(error));
}

void set_save_lost_listener(SaveLostListener listener) {
  save_lost_listener = std::move(listener);
}

}  // namespace pc
