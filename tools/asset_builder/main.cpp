// zb_asset_builder OUTDIR SOURCE...
//
// Builds the game's data files from their editable sources with the
// program's own writers (save_font, savepic), on a powered-on virtual PC so
// that the files go through the same DOS runtime the game reads them with.
// Each SOURCE is named after the file it makes, plus ".txt":
// "6x6.blf.txt" makes "6x6.blf" (a font sheet), "CHUNK1.PIC.txt" makes
// "CHUNK1.PIC" (picture art). Exit status 1 on any error in a source.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asset_builder/sources.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ends_with_nocase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == lower(tail);
}

// The DOS runtime finds a name without regard to case, so an older file
// that differs only in case would be written instead of the exact name.
void remove_case_variants(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string other = entry.path().filename().string();
    if (other != name && lower(other) == lower(name)) fs::remove(entry.path(), ec);
  }
}

// The font goes through the current slot, as the program keeps it.
bool write_font(const assets::FontSheet& sheet, const std::string& path) {
  namespace zb = zelbrock;
  zb::unload_font();
  zb::font = static_cast<unsigned char**>(zb::malloc(256 * sizeof(unsigned char*)));
  if (zb::font == nullptr) return false;
  for (int c = 0; c < 256; ++c) zb::font[c] = nullptr;
  zb::xfontsize = static_cast<unsigned char>(sheet.width);
  zb::yfontsize = static_cast<unsigned char>(sheet.height);
  const std::size_t pixels = static_cast<std::size_t>(sheet.width * sheet.height);
  for (int c = 0; c < 256; ++c) {
    unsigned char* glyph = static_cast<unsigned char*>(zb::malloc(pixels + 2));
    if (glyph == nullptr) {
      zb::unload_font();
      return false;
    }
    glyph[0] = zb::xfontsize;
    glyph[1] = zb::yfontsize;
    std::copy(sheet.glyphs[c].begin(), sheet.glyphs[c].end(), glyph + 2);
    zb::font[c] = glyph;
  }
  zb::save_font(path.c_str());
  zb::unload_font();
  return true;
}

void write_picture(const assets::PictureArt& art, const std::string& path) {
  std::vector<unsigned char> block;
  block.push_back(static_cast<unsigned char>(art.width));
  block.push_back(static_cast<unsigned char>(art.height));
  block.insert(block.end(), art.pixels.begin(), art.pixels.end());
  zelbrock::savepic(block.data(), static_cast<int16_t>(block.size()), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR SOURCE...\n", argv[0]);
    return 2;
  }
  const fs::path outdir = argv[1];
  std::error_code ec;
  fs::create_directories(outdir, ec);

  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);

  int errors = 0;
  for (int a = 2; a < argc; ++a) {
    const fs::path source = argv[a];
    const std::string source_name = source.filename().string();
    auto fail = [&](int line, const std::string& message) {
      std::fprintf(stderr, "%s:%s %s\n", source.string().c_str(),
                   line > 0 ? (std::to_string(line) + ":").c_str() : "", message.c_str());
      ++errors;
    };
    if (!ends_with_nocase(source_name, ".txt")) {
      fail(0, "a source is named after its file plus .txt");
      continue;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
      fail(0, "cannot be read");
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();

    const std::string name = source_name.substr(0, source_name.size() - 4);
    remove_case_variants(outdir, name);
    const std::string target = (outdir / name).string();
    if (ends_with_nocase(name, ".blf")) {
      auto parsed = assets::parse_font_sheet(text.str());
      if (auto* e = std::get_if<assets::SourceError>(&parsed)) {
        fail(e->line, e->message);
        continue;
      }
      if (!write_font(std::get<assets::FontSheet>(parsed), target)) fail(0, "out of memory");
    } else if (ends_with_nocase(name, ".pic")) {
      auto parsed = assets::parse_picture_art(text.str());
      if (auto* e = std::get_if<assets::SourceError>(&parsed)) {
        fail(e->line, e->message);
        continue;
      }
      write_picture(std::get<assets::PictureArt>(parsed), target);
    } else {
      fail(0, "makes neither a font (.blf) nor a picture (.pic)");
      continue;
    }
    if (!fs::exists(target, ec)) fail(0, "could not write " + target);
  }
  return errors == 0 ? 0 : 1;
}
