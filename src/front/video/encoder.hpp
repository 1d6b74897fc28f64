// Video files of the PC's screen, through ffmpeg's libraries (libavformat,
// libavcodec, libswscale): the kind by the file's extension.
//
//   .webm  VP9 (libvpx), lossless, in RGB: every pixel the VGA's colour
//   .mp4   H.264 (libx264), 4:2:0, for players that take nothing else
//   .gif   GIF, the VGA's own 256 colours; a run of identical pictures is
//          one image that lasts as long as the run (the format counts in
//          hundredths of a second)
//
// Each picture is the 320 x 200 screen blown up `scale` times each way
// (whole pixels, no smoothing); WebM and MP4 say that a pixel is 5/6 as wide
// as tall (a 4:3 monitor), so that players show it as the PC's monitor did.
// One picture a retrace (pc::retrace_ns), at 125875/1796 a second.
//
// The file is written as a new one (a regular file under its name is
// replaced; a link is not followed) and removed again when the export fails.
// The exporter (front/video/front.hpp) hands it its pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace front {

enum class VideoKind { kWebm, kMp4, kGif };

// The kind of video `path` asks for by its extension (any case), or nothing.
std::optional<VideoKind> video_kind_of(const std::string& path);
const char* video_kind_name(VideoKind kind);  // "WebM (VP9, lossless)", ...

class VideoEncoder {
 public:
  static constexpr int kMaxScale = 8;

  // Opens `path` for a video of pictures `scale` times the screen; null,
  // with what went wrong in `error`, when it cannot.
  static std::unique_ptr<VideoEncoder> open(const std::string& path, int scale,
                                            std::string& error);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The picture of the next retrace: 320 x 200 pixels 0xAARRGGBB, as a front
  // presents them, and the 256 colours of the DAC (a GIF's colour table: a
  // pixel of another colour, the driver's arrow, takes the nearest). False,
  // with error(), when it cannot be written.
  bool add(const std::uint32_t* image, const std::uint32_t* colours);
  // Writes what is left and closes the file; false, with error(), when that
  // fails. Without it, the destructor removes the file.
  bool finish();

  const std::string& error() const { return error_; }
  std::uint64_t pictures() const { return pictures_; }

 private:
  struct Parts;
  explicit VideoEncoder(std::unique_ptr<Parts> parts);
  bool encode(bool last);
  bool send_gif_run();
  bool failed(const std::string& what, int code);

  std::unique_ptr<Parts> parts_;
  std::string error_;
  std::uint64_t pictures_ = 0;
  bool finished_ = false;
};

}  // namespace front
