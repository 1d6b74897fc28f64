/*
 * Turns screen pictures into a video file: open sets up the encoder, the file and the muxer, add
 * takes one picture a retrace, and finish drains the encoder and closes the file. WebM and MP4
 * pictures are scaled, converted and encoded at once. A GIF picture is held in Parts until a
 * different one or the end comes, and then send_gif_run encodes the whole run as one frame.
 * Packets of every kind pass through encode to the muxer, which writes through write_out and
 * seek_out. The first failure is kept in error_ and stops all later work.
 */
#include "front/video/encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "pc/host_file.hpp"
#include "pc/vga.hpp"

namespace front {

namespace {

constexpr int kIoBufferBytes = 1 << 16;

struct KindInfo {
  VideoKind kind;
  const char* extension;
  const char* encoder;
  AVPixelFormat pixels;
  const char* name;
};
constexpr KindInfo kKinds[] = {
    {VideoKind::kWebm, ".webm", "libvpx-vp9", AV_PIX_FMT_GBRP, "WebM (VP9, lossless)"},
    {VideoKind::kMp4, ".mp4", "libx264", AV_PIX_FMT_YUV420P, "MP4 (H.264)"},
    {VideoKind::kGif, ".gif", "gif", AV_PIX_FMT_PAL8, "GIF"},
};

const KindInfo& info_of(VideoKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The file, written through our own descriptor: opened as every host file
// is (pc/host_file.hpp), seekable for the MP4 muxer's index.
int write_out(void* opaque, std::uint8_t* data, int size) {
  const int fd = *static_cast<int*>(opaque);
  // write may take only part of the data, or be interrupted by a signal before it takes any, so
  // the loop goes on until all is written. A write of nothing is reported as a full disk, since
  // errno is not set then.
  for (int done = 0; done < size;) {
    const ssize_t wrote = ::write(fd, data + done, std::size_t(size - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return AVERROR(wrote == 0 ? ENOSPC : errno);
    done += int(wrote);
  }
  return size;
}
std::int64_t seek_out(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // libavformat asks for the file's size through this call and expects the position to stay put,
  // so the offset is saved, the end sought and the offset restored.
  if (whence == AVSEEK_SIZE) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR), end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end;
  }
  const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

}  // namespace

std::optional<VideoKind> video_kind_of(const std::string& path) {
  for (const KindInfo& k : kKinds) {
    const std::size_t n = std::strlen(k.extension);
    // The path must be longer than the extension, which also keeps the subtraction in range:
    // ".gif" alone has 4 characters, not more than 4, and names no kind.
    if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, k.extension) == 0)
      return k.kind;
  }
  return std::nullopt;
}

const char* video_kind_name(VideoKind kind) { return info_of(kind).name; }

struct VideoEncoder::Parts {
  KindInfo kind;
  std::string path;
  int fd = -1;
  int scale = 1, width = 0, height = 0;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* convert = nullptr;
  std::vector<std::uint32_t> scaled;  // the picture blown up, 0xAARRGGBB
  // GIF: the picture of the run of identical ones under way, and where it began.
  std::vector<std::uint8_t> gif_run;
  std::uint32_t gif_palette[256] = {};
  std::uint64_t gif_run_start = 0;
  std::int64_t gif_run_frames = 0;
  bool header_written = false;

  // Also runs when open gives up halfway, so each member may still be null. The I/O buffer is
  // freed through io, because libavformat may have replaced the one it was given, and
  // avio_context_free leaves the buffer to its caller.
  ~Parts() {
    sws_freeContext(convert);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    avformat_free_context(format);
    if (fd >= 0) ::close(fd);
  }
};

std::unique_ptr<VideoEncoder> VideoEncoder::open(const std::string& path, int scale,
                                                 std::string& error) {
  const std::optional<VideoKind> kind = video_kind_of(path);
  if (!kind) {
    error = path + ": a video is .webm, .mp4 or .gif";
    return nullptr;
  }
  if (scale < 1 || scale > kMaxScale) {
    error = "the scale is 1 to " + std::to_string(kMaxScale);
    return nullptr;
  }
  av_log_set_level(AV_LOG_ERROR);  // the libraries' chatter is not the player's
  auto p = std::make_unique<Parts>();
  p->kind = info_of(*kind);
  p->path = path;
  p->scale = scale;
  p->width = pc::kScreenWidth * scale;
  p->height = pc::kScreenHeight * scale;
  // The file is removed only once this call has created it, so an earlier failure, such as a
  // missing encoder, leaves a file already at that path alone. No VideoEncoder exists yet whose
  // destructor could do it.
  auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    if (p->fd >= 0) ::unlink(path.c_str());
    return nullptr;
  };

  const AVCodec* codec = avcodec_find_encoder_by_name(p->kind.encoder);
  if (!codec) return fail(std::string("this ffmpeg has no ") + p->kind.encoder + " encoder");
  if (avformat_alloc_output_context2(&p->format, nullptr, nullptr, path.c_str()) < 0)
    return fail("ffmpeg writes no such file");
  p->fd = pc::create_fresh_file(path);
  if (p->fd < 0) return fail(std::string("cannot create it: ") + std::strerror(errno));

  p->codec = avcodec_alloc_context3(codec);
  AVCodecContext* c = p->codec;
  c->width = p->width;
  c->height = p->height;
  // One tick is one retrace, 1796/125875 of a second, so a picture's number serves as its
  // timestamp.
  c->time_base = {int(pc::kSecondsPerRetraces), int(pc::kRetracesPerSecond)};
  c->framerate = {int(pc::kRetracesPerSecond), int(pc::kSecondsPerRetraces)};
  c->pix_fmt = p->kind.pixels;
  // Mode 13h fills a 4:3 monitor: its pixels are 6/5 as tall as wide.
  if (*kind != VideoKind::kGif) c->sample_aspect_ratio = {5, 6};
  // hardware_concurrency may return 0 when it cannot tell; the clamp makes that one thread.
  c->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  // Must be set before avcodec_open2, which is when the encoder produces the headers that such a
  // container stores once for the whole file.
  if (p->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (*kind == VideoKind::kWebm) {
    c->colorspace = AVCOL_SPC_RGB;
    av_dict_set(&options, "lossless", "1", 0);
    // Measured on a game (bench/README.md): as fast as the fastest setting,
    // half its size; a key picture every ten seconds, as the screen mostly
    // stands still between them.
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "5", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    // At about 70.09 pictures a second, 700 pictures last 9.99 seconds.
    c->gop_size = 700;
  } else if (*kind == VideoKind::kMp4) {
    // These two fields tell players how to turn the pixels back into RGB; they match swscale's
    // default conversion, BT.601 in the limited range.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    av_dict_set(&options, "crf", "16", 0);
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "tune", "animation", 0);
  }
  const int opened = avcodec_open2(c, codec, &options);
  av_dict_free(&options);
  if (opened < 0) return fail("the encoder does not start: " + av_text(opened));

  p->stream = avformat_new_stream(p->format, nullptr);
  if (!p->stream) return fail("no stream");
  // Copied after the encoder is open, so that the headers it made go along to the muxer.
  avcodec_parameters_from_context(p->stream->codecpar, c);
  p->stream->time_base = c->time_base;
  p->stream->sample_aspect_ratio = c->sample_aspect_ratio;
  p->stream->avg_frame_rate = c->framerate;

  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  // The callbacks get the address of fd inside Parts, so the Parts object must stay where it is;
  // moving the unique_ptr that owns it does not move it. The buffer belongs to io only if this
  // succeeds, hence the av_free below.
  p->io = avio_alloc_context(buffer, kIoBufferBytes, 1, &p->fd, nullptr, write_out, seek_out);
  if (!p->io) {
    av_free(buffer);
    return fail("out of memory");
  }
  p->format->pb = p->io;
  const int header = avformat_write_header(p->format, nullptr);
  if (header < 0) return fail("cannot write its header: " + av_text(header));
  p->header_written = true;

  p->frame = av_frame_alloc();
  p->packet = av_packet_alloc();
  p->frame->format = c->pix_fmt;
  p->frame->width = c->width;
  p->frame->height = c->height;
  if (!p->frame || !p->packet || av_frame_get_buffer(p->frame, 0) < 0) return fail("out of memory");
  if (*kind != VideoKind::kGif) {
    p->convert = sws_getContext(p->width, p->height, AV_PIX_FMT_BGRA, p->width, p->height,
                                c->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (!p->convert) return fail("no conversion to the encoder's pixels");
  }
  p->scaled.resize(std::size_t(p->width) * p->height);
  // The constructor is private, out of std::make_unique's reach.
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(p)));
}

VideoEncoder::VideoEncoder(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

VideoEncoder::~VideoEncoder() {
  if (!finished_) ::unlink(parts_->path.c_str());
}

bool VideoEncoder::failed(const std::string& what, int code) {
  error_ = parts_->path + ": " + what + (code < 0 ? ": " + av_text(code) : "");
  return false;
}

bool VideoEncoder::add(const std::uint32_t* image, const std::uint32_t* colours) {
  Parts& p = *parts_;
  if (!error_.empty()) return false;
  // Whole pixels, `scale` times each way.
  const int s = p.scale;
  for (int y = 0; y < pc::kScreenHeight && p.kind.kind != VideoKind::kGif; ++y) {
    // Each screen row is widened once and then copied down: at scale 3, screen row 2 fills picture
    // rows 6, 7 and 8.
    std::uint32_t* row = p.scaled.data() + std::size_t(y) * s * p.width;
    for (int x = 0; x < pc::kScreenWidth; ++x)
      std::fill_n(row + x * s, s, image[y * pc::kScreenWidth + x]);
    for (int copy = 1; copy < s; ++copy)
      std::copy_n(row, p.width, row + std::size_t(copy) * p.width);
  }
  if (p.kind.kind != VideoKind::kGif) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(p.frame) < 0) return failed("out of memory", 0);
    const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(p.scaled.data())};
    const int stride[1] = {p.width * 4};
    sws_scale(p.convert, source, stride, 0, p.height, p.frame->data, p.frame->linesize);
    p.frame->pts = std::int64_t(pictures_);
    ++pictures_;
    return encode(false);
  }
  // GIF: the colour numbers back from the colours, once a screen pixel,
  // then blown up as the picture is; a picture that is the last one again
  // lengthens its run.
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  // Counts down so that the lowest number wins when colours repeat: if 0 and 16 are both black,
  // black becomes 0. Alpha is forced to full on both sides, so it cannot spoil a match.
  for (int i = 255; i >= 0; --i) index[colours[i] | 0xFF000000u] = std::uint8_t(i);
  std::uint8_t screen[pc::kScreenBytes];
  for (int i = 0; i < pc::kScreenBytes; ++i) {
    const std::uint32_t c = image[i] | 0xFF000000u;
    auto found = index.find(c);
    if (found == index.end()) {
      int best = 0, best_distance = 1 << 30;
      for (int k = 0; k < 256; ++k) {
        auto part = [](std::uint32_t v, int shift) { return int(v >> shift & 0xFF); };
        const int d = std::abs(part(c, 16) - part(colours[k], 16)) +
                      std::abs(part(c, 8) - part(colours[k], 8)) +
                      std::abs(part(c, 0) - part(colours[k], 0));
        // The distance is the sum of the red, green and blue differences, at most 765; on a tie
        // the lower number stays. The result goes into index, so each such colour is searched for
        // once a picture.
        if (d < best_distance) best = k, best_distance = d;
      }
      found = index.emplace(c, std::uint8_t(best)).first;
    }
    screen[i] = found->second;
  }
  std::vector<std::uint8_t> numbers(p.scaled.size());
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    std::uint8_t* row = numbers.data() + std::size_t(y) * s * p.width;
    for (int x = 0; x < pc::kScreenWidth; ++x) std::fill_n(row + x * s, s, screen[y * pc::kScreenWidth + x]);
    for (int copy = 1; copy < s; ++copy) std::copy_n(row, p.width, row + std::size_t(copy) * p.width);
  }
  // The colours are compared as well as the numbers, because a palette change alters the picture
  // without touching a pixel's number.
  const bool same = pictures_ > 0 && numbers == p.gif_run &&
                    std::equal(colours, colours + 256, p.gif_palette);
  // The old run is sent before its pixels, palette and start are replaced, and before pictures_
  // counts the new picture. If pictures 0 to 2 are alike and 3 differs, pictures_ is 3 here, and
  // the run goes out with start 0 and length 3.
  if (!same && pictures_ > 0 && !send_gif_run()) return false;
  if (!same) {
    p.gif_run = std::move(numbers);
    std::copy(colours, colours + 256, p.gif_palette);
    p.gif_run_start = pictures_;
  }
  ++pictures_;
  return true;
}

bool VideoEncoder::send_gif_run() {
  Parts& p = *parts_;
  if (av_frame_make_writable(p.frame) < 0) return failed("out of memory", 0);
  // Copied row by row, since the frame's rows may be padded beyond the picture's width.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.frame->data[0] + std::size_t(y) * p.frame->linesize[0],
                p.gif_run.data() + std::size_t(y) * p.width, std::size_t(p.width));
  std::memcpy(p.frame->data[1], p.gif_palette, sizeof p.gif_palette);
  p.frame->pts = std::int64_t(p.gif_run_start);
  p.gif_run_frames = std::int64_t(pictures_ - p.gif_run_start);
  return encode(false);
}

// Sends the frame (none: the end) and writes the packets that come of it.
bool VideoEncoder::encode(bool last) {
  Parts& p = *parts_;
  // A null frame tells the encoder that no more will come, so it gives up the pictures it held
  // back. One picture may yield no packet or several; the loop empties the encoder, so that it can
  // accept the next frame.
  const int sent = avcodec_send_frame(p.codec, last ? nullptr : p.frame);
  if (sent < 0) return failed("the encoder refused a picture", sent);
  for (;;) {
    const int got = avcodec_receive_packet(p.codec, p.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return failed("the encoder failed", got);
    // Set before the rescaling, which converts the duration together with the timestamps.
    if (p.kind.kind == VideoKind::kGif) p.packet->duration = p.gif_run_frames;
    // The muxer may have changed the stream's time base when it wrote the header. With GIF's
    // hundredths, picture 7 is at 9.99 and gets timestamp 10.
    av_packet_rescale_ts(p.packet, p.codec->time_base, p.stream->time_base);
    p.packet->stream_index = p.stream->index;
    // This call takes over the packet's data and leaves the packet blank, so it can be used again
    // without an unref.
    const int wrote = av_interleaved_write_frame(p.format, p.packet);
    if (wrote < 0) return failed("cannot write it", wrote);
  }
}

bool VideoEncoder::finish() {
  Parts& p = *parts_;
  if (!error_.empty()) return false;
  // The run under way has not reached the encoder yet, so it must go in before encode(true) ends
  // the stream.
  if (p.kind.kind == VideoKind::kGif && pictures_ > 0 && !send_gif_run()) return false;
  if (!encode(true)) return false;
  if (p.kind.kind == VideoKind::kGif) {
    // The last picture lasts to the end, in the format's hundredths.
    auto hundredths = [](std::uint64_t picture) {
      // Start and end are rounded separately and then subtracted, so that rounding errors do not
      // add up over the file: a run from 14.3 ms to 28.5 ms goes from 1 to 3 and lasts 2
      // hundredths, though 14.2 ms alone would round to 1.
      return std::int64_t((pc::retrace_ns(picture) + 5'000'000) / 10'000'000);
    };
    // Must come before the trailer, as the GIF muxer holds the last image back until then to learn
    // its delay.
    av_opt_set_int(p.format->priv_data, "final_delay",
                   hundredths(pictures_) - hundredths(p.gif_run_start), 0);
  }
  const int trailer = av_write_trailer(p.format);
  if (trailer < 0) return failed("cannot finish it", trailer);
  // Pushes out what is still buffered, so that a failed write shows up in io->error before the
  // file counts as finished.
  avio_flush(p.io);
  if (p.io->error < 0) return failed("cannot write it", p.io->error);
  const int fd = p.fd;
  // Cleared first so that ~Parts does not close the descriptor again. The result of close matters,
  // because some file systems report a failed write only there.
  p.fd = -1;
  if (::close(fd) != 0) return failed(std::string("cannot write it: ") + std::strerror(errno), 0);
  // Set only after every step has succeeded; until then the destructor removes the file.
  finished_ = true;
  return true;
}

}  // namespace front
