/*
 * Turns the player's TOML file into front::Settings and back. load starts from the defaults,
 * parses the text into Kept and runs a SettingsReader over it, which takes the good values and
 * queues a message with its line for a bad one. save puts the new values into a copy of the kept
 * table, so keys the reader did not know survive, and adopts table and settings once the file is
 * replaced. A file that exists but cannot be read or parsed sets unwritable_, and save then
 * refuses to write.
 */
#include "launch/settings_file.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "pc/host_file.hpp"

namespace launch {

namespace {

// More than any settings file the program writes: anything longer is no
// settings file of ours.
constexpr std::size_t kMaxBytes = 256 * 1024;
constexpr int kLargestWindow = 16384, kFarthestPlace = 65536, kMostDisplays = 64;

// save puts this at the head of the text it writes. The parsed table holds no comments, so the
// header is not doubled when a written file is read and saved again.
constexpr const char* kHeader =
    "# Zelbrock's settings, written by the game when they change on its settings\n"
    "# screen (F1 in the window). zelbrock --help and zelbrock(6) list them all.\n\n";

// The rate whose repeats a second are nearest `per_second`.
std::uint8_t nearest_rate(double per_second) {
  // Compares in tenths of a repeat a second, the unit tenths_per_second gives: 10.9 is looked for
  // as 109. The comparison is strict, so of two steps equally near the one with the lower index
  // stays.
  int best = 0;
  for (int rate = 1; rate < pc::kTypematicRates; ++rate)
    if (std::abs(pc::Typematic{std::uint8_t(rate), 0}.tenths_per_second() - per_second * 10) <
        std::abs(pc::Typematic{std::uint8_t(best), 0}.tenths_per_second() - per_second * 10))
      best = rate;
  return std::uint8_t(best);
}

}  // namespace

// Holds the table as it was parsed, bad values and unknown keys included, until a save replaces
// it. It is defined here so that the header needs no toml++, which is why the destructor and the
// moves are defaulted in this file too.
struct SettingsFile::Kept {
  toml::table table;
};

// Reads one table of the file into the settings, saying what is wrong.
class SettingsReader {
 public:
  SettingsReader(const std::string& path, front::Settings& settings,
                 std::vector<std::string>& messages)
      : path_(path), settings_(settings), messages_(messages) {}

  void read(const toml::table& root) {
    for (auto&& [key, node] : root) {
      const std::string_view name = key.str();
      const toml::table* section = node.as_table();
      if (name != "keyboard" && name != "picture" && name != "window" && name != "keys" &&
          name != "pad") {
        unknown(key, name);
        continue;
      }
      if (!section) {
        say(node, std::string(name) + " is not a table ([" + std::string(name) +
                      "]): its settings are the defaults");
        continue;
      }
      if (name == "keyboard") keyboard(*section);
      else if (name == "picture") picture(*section);
      else if (name == "window") window(*section);
      else if (name == "keys") keys(*section);
      else pad(*section);
    }
    // Said in the file's order, which a table's is not.
    std::stable_sort(said_.begin(), said_.end(),
                     [](const Said& a, const Said& b) { return a.line < b.line; });
    for (const Said& s : said_) messages_.push_back(path_ + ":" + std::to_string(s.line) + ": " + s.what);
  }

 private:
  void say(const toml::node& at, const std::string& what) {
    said_.push_back({int(at.source().begin.line), what});
  }
  void unknown(const toml::key& key, std::string_view name, std::string_view section = {}) {
    const std::string full = section.empty() ? std::string(name) : std::string(section) + "." + std::string(name);
    said_.push_back({int(key.source().begin.line), "unknown setting " + full + ": kept as it is, not used"});
  }
  void bad(const toml::node& at, const std::string& setting, const std::string& wanted,
           const std::string& default_value) {
    say(at, setting + " must be " + wanted + ": the default (" + default_value + ") is used");
  }

  // A whole number in [least, most], else nothing (said).
  std::optional<int> whole(const toml::node& node, const std::string& setting, long long least,
                           long long most, const std::string& default_value) {
    // as_integer gives null for a float, so 640.0 is refused as well as "640". The range is
    // checked on the 64-bit value, before the cast to int could cut it.
    auto value = node.as_integer();
    if (value && value->get() >= least && value->get() <= most) return int(value->get());
    bad(node, setting, "a whole number from " + std::to_string(least) + " to " + std::to_string(most),
        default_value);
    return std::nullopt;
  }
  std::optional<bool> boolean(const toml::node& node, const std::string& setting,
                              const std::string& default_value) {
    if (auto value = node.as_boolean()) return value->get();
    bad(node, setting, "true or false", default_value);
    return std::nullopt;
  }

  void keyboard(const toml::table& section) {
    for (auto&& [key, node] : section) {
      const std::string_view name = key.str();
      if (name == "typematic_delay") {
        auto ms = node.as_integer();
        auto delay = ms && ms->get() <= 1000 ? pc::typematic_delay_for_ms(int(ms->get())) : std::nullopt;
        if (delay) settings_.typematic.delay = *delay;
        else bad(node, "keyboard.typematic_delay", "250, 500, 750 or 1000 (milliseconds)", "500");
      } else if (name == "typematic_rate") {
        // Whole and fractional numbers both pass, so 10 and 10.9 are good. The limits are
        // inclusive, and a TOML nan fails both comparisons and is said as bad.
        auto rate = node.value<double>();
        if ((node.is_integer() || node.is_floating_point()) && rate && *rate >= 2 && *rate <= 30)
          settings_.typematic.rate = nearest_rate(*rate);
        else bad(node, "keyboard.typematic_rate", "a number from 2 to 30 (repeats a second)", "10.9");
      } else {
        unknown(key, name, "keyboard");
      }
    }
  }

  void picture(const toml::table& section) {
    for (auto&& [key, node] : section) {
      const std::string_view name = key.str();
      if (name == "scale") {
        auto text = node.value<std::string>();
        auto mode = node.is_string() && text ? front::picture_mode_named(*text) : std::nullopt;
        if (mode) settings_.picture = *mode;
        else bad(node, "picture.scale", "\"4:3\", \"integer\" or \"square pixels\"", "\"4:3\"");
      } else if (name == "scanlines") {
        if (auto on = boolean(node, "picture.scanlines", "false")) settings_.scanlines = *on;
      } else {
        unknown(key, name, "picture");
      }
    }
  }

  void window(const toml::table& section) {
    front::WindowPlace& place = settings_.window;
    const toml::node* x = nullptr;
    const toml::node* y = nullptr;
    for (auto&& [key, node] : section) {
      const std::string_view name = key.str();
      if (name == "width") {
        // Zero stands for no size. Unlike the keyboard and picture settings, a bad value here
        // replaces what the defaults held, and save writes a size only when both numbers are above
        // zero.
        place.width = whole(node, "window.width", 320, kLargestWindow, "as the display allows").value_or(0);
      } else if (name == "height") {
        place.height = whole(node, "window.height", 240, kLargestWindow, "as the display allows").value_or(0);
      } else if (name == "x") {
        x = &node;
      } else if (name == "y") {
        y = &node;
      } else if (name == "display") {
        place.display = whole(node, "window.display", 0, kMostDisplays - 1, "0").value_or(0);
      } else if (name == "fullscreen") {
        place.fullscreen = boolean(node, "window.fullscreen", "false").value_or(false);
      } else {
        unknown(key, name, "window");
      }
    }
    // A place is both of x and y.
    if (x || y) {
      // Both are checked before either is used, so two bad values give two messages. With x = 100
      // and y = "top", the message about y is enough and the position stays as it was; with x =
      // 100 and no y, the message below is the one given.
      auto px = x ? whole(*x, "window.x", -kFarthestPlace, kFarthestPlace, "centred") : std::nullopt;
      auto py = y ? whole(*y, "window.y", -kFarthestPlace, kFarthestPlace, "centred") : std::nullopt;
      if (px && py) {
        place.x = *px;
        place.y = *py;
      } else if ((px && !y) || (py && !x)) {
        say(px ? *x : *y, "window.x and window.y go together: the window is centred");
      }
    }
  }

  // The entries of [keys] or [pad] in the order the file has them, with
  // the action each names.
  struct Entry {
    int action;
    const toml::node* node;
  };
  std::vector<Entry> entries(const toml::table& section, std::string_view section_name) {
    std::vector<Entry> found;
    for (auto&& [key, node] : section) {
      if (auto action = settings_.bindings.action_named(key.str())) found.push_back({*action, &node});
      else unknown(key, key.str(), section_name);
    }
    // The file's order decides who gets a name listed twice: bind_section binds in this order, and
    // the later action is refused. The table alone would give the order of the keys' names.
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
      return a.node->source().begin < b.node->source().begin;
    });
    return found;
  }

  // The names of a binding list, or nothing when it is bad (said).
  std::optional<std::vector<std::pair<std::string, const toml::node*>>> names(
      const Entry& entry, const std::string& setting, const std::string& what,
      bool (*takes)(std::string_view)) {
    const toml::array* list = entry.node->as_array();
    if (!list) {
      bad(*entry.node, setting, "a list of " + what + " ([...])", "its own");
      return std::nullopt;
    }
    std::vector<std::pair<std::string, const toml::node*>> out;
    // One bad element gives up the whole list, and those after it are not looked at. An empty list
    // passes the loop and comes back as an empty vector, not as nothing: the action is then bound
    // to nothing and does not get its defaults back.
    for (const toml::node& element : *list) {
      auto name = element.value<std::string>();
      if (!element.is_string() || !name || !takes(*name)) {
        say(element, setting + ": " + (name ? "'" + *name + "'" : std::string("this")) +
                         " is not one of " + what + " that can be bound: the action's "
                         "defaults are used");
        return std::nullopt;
      }
      out.emplace_back(*name, &element);
    }
    return out;
  }

  // [keys] or [pad] (`kind`): each action listed gets what its list names,
  // but a name another action has already (said, and left out); a bad list
  // leaves its action its defaults. The actions the file leaves alone keep
  // their defaults, but for names given to others. `takes` says which names
  // can be bound, `clear`, `bind` and `bind_defaults` act on one action.
  template <typename Clear, typename Bind, typename BindDefaults>
  void bind_section(const toml::table& section, const std::string& kind, const std::string& what,
                    bool (*takes)(std::string_view), Clear clear, Bind bind,
                    BindDefaults bind_defaults) {
    const front::Bindings& b = settings_.bindings;
    const auto id = [&](int action) { return b.actions()[std::size_t(action)].action.id; };
    const auto listed = entries(section, kind);
    // One slot for each action, by index. Nothing in a slot means that the action is not in the
    // file or that its list was bad; both get the defaults at the end.
    std::vector<std::optional<std::vector<std::pair<std::string, const toml::node*>>>> wanted(
        b.actions().size());
    for (const Entry& e : listed)
      wanted[std::size_t(e.action)] = names(e, kind + "." + id(e.action), what, takes);
    // All actions are cleared before the first bind. Otherwise a name that the file moves to a new
    // action could still be held by the one that has it by default, and the bind would come back
    // as taken.
    for (std::size_t a = 0; a < wanted.size(); ++a) clear(int(a));
    for (const Entry& e : listed) {
      if (!wanted[std::size_t(e.action)]) continue;
      for (const auto& [name, node] : *wanted[std::size_t(e.action)]) {
        const front::Bindings::Result result = bind(e.action, name);
        if (result.outcome == front::Bindings::Outcome::kTaken)
          say(*node, name + " sends " + id(result.other) + " already: it is not bound to " +
                         id(e.action) + " too");
      }
    }
    // The defaults come last, so the file's names win over them. An action with an empty list has
    // a value in its slot and is passed over here.
    for (std::size_t a = 0; a < wanted.size(); ++a)
      if (!wanted[a]) bind_defaults(int(a));
  }

  // Runs only when the file has a [keys] table; without one the bindings that load was given stay
  // as they are. The same goes for pad.
  void keys(const toml::table& section) {
    front::Bindings& b = settings_.bindings;
    bind_section(
        section, "keys", "the PC keyboard's keys",
        [](std::string_view code) { return front::is_key_code(code) && !front::reserved_key(code); },
        [&](int action) { b.clear_keys(action); },
        [&](int action, const std::string& code) { return b.bind_key(action, code); },
        [&](int action) {
          // The result is not looked at: a default key that the file gave to another action stays
          // there, and nothing is said about it.
          for (const std::string& code : b.default_keys_of(action)) b.bind_key(action, code);
        });
  }

  void pad(const toml::table& section) {
    front::Bindings& b = settings_.bindings;
    bind_section(
        section, "pad", "the pad controls",
        [](std::string_view id) {
          auto control = front::pad_control_named(id);
          return control && *control != front::kSettingsPadButton;
        },
        [&](int action) { b.clear_pad(action); },
        [&](int action, const std::string& id) {
          return b.bind_pad(action, *front::pad_control_named(id));
        },
        [&](int action) {
          for (int control : b.default_pad_of(action)) b.bind_pad(action, control);
        });
  }

  struct Said {
    int line;
    std::string what;
  };
  const std::string& path_;
  front::Settings& settings_;
  std::vector<std::string>& messages_;
  std::vector<Said> said_;
};

SettingsFile::SettingsFile() = default;
SettingsFile::~SettingsFile() = default;
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;

SettingsFile SettingsFile::load(const std::string& path, const front::Settings& defaults) {
  SettingsFile file;
  file.path_ = path;
  file.settings_ = defaults;
  file.kept_ = std::make_unique<Kept>();
  if (path.empty()) return file;
  std::string text;
  if (pc::read_regular_file(path, kMaxBytes, text) != 0) {
    // A file that is not there is no error: no message, an empty kept table, and unwritable_ stays
    // unset so that save can make the file. errno has to be read before another call can change
    // it.
    if (errno == ENOENT) return file;
    const std::string why =
        errno == EFBIG ? "longer than " + std::to_string(kMaxBytes) + " bytes" : std::strerror(errno);
    file.messages_.push_back("cannot read the settings " + path + ": " + why +
                             "; the defaults are used, and the file is left as it is");
    // From here on save answers a change with this reason, so a file that may hold the player's
    // settings is not replaced by the defaults.
    file.unwritable_ = path + " could not be read";
    return file;
  }
  try {
    file.kept_->table = toml::parse(std::string_view(text), std::string_view(path));
  } catch (const toml::parse_error& error) {
    const auto& at = error.source().begin;
    file.messages_.push_back(path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                             ": " + std::string(error.description()) +
                             "; the defaults are used, and the file is left as it is");
    file.unwritable_ = path + " is not a settings file that could be read";
    return file;
  }
  // settings_ then holds what is in force, not what the text says. With typematic_delay = 300 in
  // the file the default stands, and save sees no difference until some setting changes; the good
  // value then goes over the bad one.
  SettingsReader(path, file.settings_, file.messages_).read(file.kept_->table);
  return file;
}

std::optional<std::string> SettingsFile::save(const front::Settings& settings) {
  // Compared before unwritable_ is looked at, so the player hears of an unwritable file only when
  // there is a change to lose.
  if (path_.empty() || settings == settings_) return std::nullopt;
  if (unwritable_) return "the settings are not saved: " + *unwritable_;

  // Works on a copy: if making the directory or writing the file fails, kept_ and settings_ stay
  // as they were, and the next save of the same settings tries again.
  toml::table table = kept_->table;
  // Gives the named table of the copy, made empty when missing. A value of another kind under that
  // name, such as `keyboard = 3`, is replaced.
  auto section = [&](const char* name) -> toml::table& {
    if (!table[name].is_table()) table.insert_or_assign(name, toml::table{});
    return *table[name].as_table();
  };
  toml::table& keyboard = section("keyboard");
  keyboard.insert_or_assign("typematic_delay", std::int64_t(settings.typematic.delay_ms()));
  // Written in repeats a second: 109 tenths become 10.9, which nearest_rate turns back into the
  // same step.
  keyboard.insert_or_assign("typematic_rate", settings.typematic.tenths_per_second() / 10.0);
  toml::table& picture = section("picture");
  picture.insert_or_assign("scale", std::string(front::picture_mode_name(settings.picture)));
  picture.insert_or_assign("scanlines", settings.scanlines);
  toml::table& window = section("window");
  const front::WindowPlace& place = settings.window;
  // Taken out first, since they are put back only in pairs: otherwise a window that has no
  // position now would keep the old x and y in the file.
  for (const char* name : {"width", "height", "x", "y"}) window.erase(name);
  if (place.width > 0 && place.height > 0) {
    window.insert_or_assign("width", std::int64_t(place.width));
    window.insert_or_assign("height", std::int64_t(place.height));
  }
  if (place.x && place.y) {
    window.insert_or_assign("x", std::int64_t(*place.x));
    window.insert_or_assign("y", std::int64_t(*place.y));
  }
  window.insert_or_assign("display", std::int64_t(place.display));
  window.insert_or_assign("fullscreen", place.fullscreen);
  toml::table& keys = section("keys");
  toml::table& pad = section("pad");
  const front::Bindings& b = settings.bindings;
  // Writes all the actions, those still on their defaults too, so after one save the file no
  // longer follows a change of the defaults. An action with nothing bound gets [], which reads
  // back as unbound.
  for (std::size_t a = 0; a < b.actions().size(); ++a) {
    toml::array codes, controls;
    for (const std::string& code : b.keys_of(int(a))) codes.push_back(code);
    for (int control : b.pad_of(int(a))) controls.push_back(front::pad_control_names()[std::size_t(control)].id);
    keys.insert_or_assign(b.actions()[a].action.id, std::move(codes));
    pad.insert_or_assign(b.actions()[a].action.id, std::move(controls));
  }
  std::ostringstream text;
  text << kHeader << table << "\n";

  // Its directory is made when missing, for the user alone.
  const std::string directory = std::filesystem::path(path_).parent_path().string();
  if (!directory.empty())
    if (std::string why = pc::make_directory(directory); !why.empty())
      return "the settings are not saved: " + why;
  if (pc::replace_file(path_, text.str()) != 0)
    return "the settings are not saved in " + path_ + ": " + std::strerror(errno);
  // Reached once the file is replaced. Both are updated together, so the next save compares with,
  // and adds to, what the file now holds.
  kept_->table = std::move(table);
  settings_ = settings;
  return std::nullopt;
}

std::string settings_help(const std::string& path, const std::vector<pc::KeyAction>& actions) {
  std::string help = "The player's settings change on the settings screen (F1) and in ";
  help += path.empty() ? "its file\n" : "the file\n  " + path + "\n";
  help += "(TOML; a bad value there is said with its line and has its default):\n";
  help +=
      "  [keyboard] typematic_delay = 250, 500 (default), 750 or 1000: ms before a held\n"
      "               key repeats\n"
      "             typematic_rate = 2 to 30: repeats a second, the PC's nearest step\n"
      "               (default 10.9)\n"
      "  [picture]  scale = \"4:3\" (default), \"integer\" (whole multiples) or \"square\n"
      "               pixels\"; scanlines = false (default) or true\n"
      "  [window]   width, height, x, y, display, fullscreen: as the window was left\n"
      "  [keys]     ACTION = [\"KEY\", ...]: the keys that send the action, by their place\n"
      "               on a US keyboard as KeyboardEvent.code names them (\"KeyX\",\n"
      "               \"Digit1\", \"ArrowLeft\", \"Numpad4\", \"ShiftLeft\", \"Space\")\n"
      "  [pad]      ACTION = [\"CONTROL\", ...]: the pad controls that send it: a, b, x,\n"
      "               y, back, start, leftstick, rightstick, leftshoulder,\n"
      "               rightshoulder, dpup, dpdown, dpleft, dpright, misc1, paddle1 to\n"
      "               paddle4, touchpad, -leftx, +leftx, -lefty, +lefty, -rightx,\n"
      "               +rightx, -righty, +righty, lefttrigger, righttrigger\n";
  if (actions.empty()) return help;
  std::string line = "  ACTION is one of:";
  // Fills lines up to 79 columns. A word brings its own leading space and comma, so both are
  // counted; one too long for the limit still goes whole on a line of its own.
  for (std::size_t a = 0; a < actions.size(); ++a) {
    const std::string word = " " + actions[a].id + " (" + actions[a].key + ")" +
                             (a + 1 < actions.size() ? "," : "");
    if (line.size() + word.size() > 79) {
      help += line + "\n";
      line = "   ";
    }
    line += word;
  }
  return help + line + "\n";
}

}  // namespace launch
