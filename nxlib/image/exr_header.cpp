// The one file of the image reader that speaks to OpenEXR: reading a header to check it.
#include "nxlib/image/exr_header.h"

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfMultiPartInputFile.h>

#include <sys/stat.h>

#include <cstdint>
#include <exception>

namespace {

// OpenEXR's stream over one of ours: a short read throws, which is what stops OpenEXR on a cut
// file where a reader that answers short reads quietly lets it spin.
class StreamIn : public Imf::IStream {
 public:
  explicit StreamIn(FILE* stream) : Imf::IStream("exr header"), stream_(stream) {}
  bool read(char c[], int n) override {
    if (n < 0 || std::fread(c, 1, static_cast<size_t>(n), stream_) != static_cast<size_t>(n))
      throw Iex::InputExc("Early end of file");
    return std::feof(stream_) == 0;
  }
  uint64_t tellg() override {
    const off_t at = ftello(stream_);
    if (at < 0) throw Iex::InputExc("Cannot tell the position");
    return static_cast<uint64_t>(at);
  }
  void seekg(uint64_t position) override {
    if (position > static_cast<uint64_t>(INT64_MAX) ||
        fseeko(stream_, static_cast<off_t>(position), SEEK_SET) != 0)
      throw Iex::InputExc("Cannot seek");
  }
  void clear() override { std::clearerr(stream_); }

 private:
  FILE* stream_;
};

// Walks the attributes of every header: each name and type ends within 256 bytes, and each
// value fits in the file, so no claimed size reaches OpenEXR's allocations.
bool AttributesFitInFile(FILE* stream) {
  struct stat st;
  if (fstat(fileno(stream), &st) != 0 || fseeko(stream, 0, SEEK_SET) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  unsigned char start[8];
  if (std::fread(start, 1, 8, stream) != 8) return false;
  const bool multiPart = (start[5] & 0x10) != 0;
  const auto text = [stream](int& first) {
    first = std::fgetc(stream);
    for (int c = first, n = 0; c != 0; c = std::fgetc(stream)) {
      if (c == EOF || ++n > 255) return false;
    }
    return true;
  };
  for (int header = 0;; ++header) {
    for (int attribute = 0;; ++attribute) {
      int first = 0;
      if (!text(first)) return false;
      if (first == 0) {
        // An empty name ends a header; in a multi-part file an empty header ends them all.
        if (!multiPart || attribute == 0) return header > 0 || attribute > 0;
        break;
      }
      int type = 0;
      unsigned char length[4];
      if (!text(type) || type == 0 || std::fread(length, 1, 4, stream) != 4) return false;
      const uint32_t bytes =
          length[0] | length[1] << 8 | length[2] << 16 | static_cast<uint32_t>(length[3]) << 24;
      const off_t at = ftello(stream);
      if (at < 0 || bytes > size - static_cast<uint64_t>(at) ||
          fseeko(stream, static_cast<off_t>(bytes), SEEK_CUR) != 0)
        return false;
    }
  }
}

}  // namespace

bool nxReadExrHeader(FILE* stream, nxExrHeaderInfo& info) {
  if (!stream || !AttributesFitInFile(stream) || fseeko(stream, 0, SEEK_SET) != 0) return false;
  try {
    StreamIn in(stream);
    // No worker threads and no rebuilding of damaged chunk tables: only the header is asked for.
    Imf::MultiPartInputFile file(in, 0, false);
    if (file.parts() < 1) return false;
    const Imf::Header& header = file.header(0);
    const Imath::Box2i window = header.dataWindow();
    if (window.max.x < window.min.x || window.max.y < window.min.y) return false;
    info.width = static_cast<uint64_t>(static_cast<int64_t>(window.max.x) - window.min.x + 1);
    info.height = static_cast<uint64_t>(static_cast<int64_t>(window.max.y) - window.min.y + 1);
    int channels = 0;
    for (auto it = header.channels().begin(); it != header.channels().end(); ++it) ++channels;
    info.channels = channels;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
