// zelbrock-headless --video on short scripts: ffprobe counts the pictures
// and the time they last, ffmpeg decodes the first and the last to RGB, and
// they must be the run's snapshots (decoded from the PNGs the same way).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.hpp"

namespace {

namespace fs = std::filesystem;

using zb_test::read_bytes;

// Runs `command` in `dir`: its exit status and standard output.
std::pair<int, std::string> run_in(const fs::path& dir, const std::string& command) {
  const fs::path out = dir / "out.txt";
  const int raw = std::system(("cd '" + dir.string() + "' && " + command + " >'" + out.string() +
                               "' 2>>'" + (dir / "err.txt").string() + "'")
                                  .c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_bytes(out)};
}

class VideoExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_NO_FATAL_FAILURE(zb_test::copy_data_files(dir_));
    if (run_in(dir_, "ffprobe -version").first != 0) GTEST_SKIP() << "ffprobe is not installed";
  }

  int headless(const std::string& options, const std::string& script) {
    std::ofstream(dir_ / "run.zbs") << script;
    return run_in(dir_, "'" ZELBROCK_HEADLESS_EXE "' " + options + " run.zbs").first;
  }
  // The pictures of `file` (frame NUMBER, or the last with -1) as RGB bytes.
  std::string rgb(const std::string& file, int frame = 0) {
    const std::string select = frame < 0 ? "" : " -frames:v 1";
    std::string all = run_in(dir_, "ffmpeg -v error -i '" + file + "'" + select +
                                       " -f rawvideo -pix_fmt rgb24 -").second;
    const std::size_t one = 320 * 200 * 3 * scale_ * scale_;
    return all.size() < one ? all : all.substr(all.size() - one);
  }
  std::string probe(const std::string& file, const std::string& entries) {
    return run_in(dir_, "ffprobe -v error -count_frames -show_entries " + entries +
                            " -of default=nw=1:nk=1 '" + file + "'").second;
  }
  std::string err() const { return read_bytes(dir_ / "err.txt"); }

  fs::path dir_;
  int scale_ = 1;
};

// The menu comes up and stands still; the run ends at 2 s, so the video
// holds the retraces 0 to 140 at 125875/1796 a second.
const std::string kScript = "snap first\nwait 1s\nkey Down\nwait 1s\nsnap last\nend\n";

TEST_F(VideoExport, LosslessPicturesAreTheSnapshotsEveryRetraceCounted) {
  ASSERT_EQ(headless("--no-mouse", kScript), 0) << err();
  const std::string first = rgb("first.png"), last = rgb("last.png");
  ASSERT_EQ(first.size(), 192000u);
  ASSERT_NE(first, last);
  for (const char* file : {"run.webm", "run.gif"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(headless(std::string("--no-mouse --scale 1 --video ") + file, kScript), 0) << err();
    EXPECT_TRUE(rgb(file, 0) == first) << "the first picture is the screen at power-on";
    EXPECT_TRUE(rgb(file, -1) == last) << "the last picture is the screen at the end";
  }
  EXPECT_EQ(probe("run.webm", "stream=nb_read_frames,r_frame_rate,pix_fmt"),
            "gbrp\n23549/336\n141\n");
  // 141 pictures of 1796/125875 s, in the file's milliseconds.
  EXPECT_EQ(probe("run.webm", "format=duration"), "2.012000\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "err.txt") || err().find("wrote run.gif") != std::string::npos)
      << err();
}

TEST_F(VideoExport, ScaleKindAndFailuresAreSaid) {
  ASSERT_EQ(headless("--video run.mp4", kScript), 0) << err();
  EXPECT_EQ(probe("run.mp4", "stream=codec_name,width,height,nb_read_frames"),
            "h264\n960\n600\n141\n");
  EXPECT_NE(err().find("960 x 600, 141 pictures"), std::string::npos) << err();
  ASSERT_EQ(headless("--no-mouse --scale 2 --video run.webm", kScript), 0) << err();
  ASSERT_EQ(headless("--no-mouse", kScript), 0) << err();
  // Whole pixels: each of the snapshot's, 2 x 2 times.
  scale_ = 1;
  const std::string last = rgb("last.png");
  scale_ = 2;
  std::string scaled;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) scaled += last.substr(std::size_t((y / 2 * 320 + x / 2) * 3), 3);
  EXPECT_TRUE(rgb("run.webm", -1) == scaled);

  // A kind it does not know, a scale out of range, a directory that is not
  // there: said, and no file is left behind.
  for (const char* options : {"--video run.avi", "--scale 9 --video run.gif", "--video no/run.gif"}) {
    SCOPED_TRACE(options);
    EXPECT_NE(headless(options, kScript), 0);
    EXPECT_FALSE(fs::exists(dir_ / "run.avi") || fs::exists(dir_ / "run.gif"));
  }
}

}  // namespace
