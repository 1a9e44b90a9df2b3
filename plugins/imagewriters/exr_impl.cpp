// The EXR writing of the EXR writers: headers, channel sets, parts and scanline conversion.
#include "plugins/imagewriters/exr_impl.h"

#include <OpenEXR/IexBaseExc.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfMultiPartOutputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfOutputPart.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfThreading.h>
#include <stdio.h>

#include <Imath/half.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/thread_start.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"

namespace {

// ---- exact texts ----
constexpr char kCannotSaveChannels[] = "ImageWriterEXR: Cannot save images with ";
constexpr char kChannelsEnd[] = " channels.";
constexpr char kNeedSameSize[] =
    "ImageWriterEXR: Need all layers to have the same width and height.";
constexpr char kSharedName[] =
    "ImageWriterEXR: Cannot setup layers because multiple layers share the same name";
constexpr char kErrorWriting[] = "ImageWriterEXR: Error writing the EXR file.\n\n";
constexpr char kNotFloat[] =
    "ImageWriterEXR: Cannot save image: Only supports sources with floating point pixels.";
constexpr char kNoPixels[] = "ImageWriterEXR: Cannot save an image without pixels.";
constexpr char kNoLayers[] = "ImageWriterEXR: No layers to write.";
constexpr const char* kRgbSuffixes[3] = {"R", "G", "B"};

template <typename T>
struct Sample;
template <>
struct Sample<Imath::half> {
  static constexpr Imf::PixelType kType = Imf::HALF;
};
template <>
struct Sample<float> {
  static constexpr Imf::PixelType kType = Imf::FLOAT;
};

// The fixed header of every file and part.
Imf::Header MakeHeader(int width, int height) {
  Imf::Header header(width, height, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                     Imf::ZIP_COMPRESSION);
  return header;
}

std::string SystemText(int error) { return std::strerror(error); }

// Lines ZIP compresses as one block.
constexpr int kLinesPerBlock = 16;

// Gives the library, once for the process, a thread for each core the renderer may use, so a
// frame's blocks compress in parallel; with one core it compresses on the writing thread. Only
// the threads the system starts now are asked for: the library cannot recover from a refused one.
// Blocks still reach the file in order, so its bytes do not depend on the count.
void StartLibraryThreads() {
  static std::once_flag once;
  std::call_once(once, [] {
    const int cores = nxNumCoresToUse();
    if (cores < 2) return;
    try {
      Imf::setGlobalThreadCount(nxStartableThreads(cores));
    } catch (...) {
      // Fewer threads than asked for, or none: the files are the same, only slower to write.
    }
  });
}

// Scanlines handed to the library per call: four line blocks for each of its threads, so they
// keep compressing while it writes finished blocks out, and the frame is converted a bounded part
// at a time.
int LinesPerCall(int height) {
  return std::min(height, 4 * kLinesPerBlock * std::max(1, Imf::globalThreadCount()));
}

// The library's output stream over the stream of an nxAtomicFile. It carries the target's name,
// so the library's messages name the file the user asked for, and it keeps the errno of its first
// failure in *error, because the library swallows exceptions raised while it finishes the file in
// its destructor.
class FileStream : public Imf::OStream {
 public:
  FileStream(FILE* file, const char* name, int* error)
      : Imf::OStream(name), file_(file), error_(error) {}

  void write(const char c[], int n) override {
    if (n > 0 && std::fwrite(c, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n))
      Fail(errno ? errno : EIO);
    position_ += static_cast<uint64_t>(n);
  }
  uint64_t tellp() override { return position_; }
  void seekp(uint64_t position) override {
    if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) Fail(errno ? errno : EIO);
    position_ = position;
  }

 private:
  [[noreturn]] void Fail(int error) {
    if (!*error_) *error_ = error;
    throw Iex::IoExc("Error writing file \"" + std::string(fileName()) + "\". " +
                     SystemText(error) + ".");
  }

  FILE* file_;
  uint64_t position_ = 0;
  int* error_;
};

// Runs body(stream) on a stream over a new file at path and puts the file in place when all of
// it was written: written to a temporary beside it and committed, so a failed write keeps the
// old image under the name. Any failure of the library or the system is reported with its text,
// and the error line names the file and, for a failure of the system, its reason.
template <typename Body>
bool WriteExrFile(const nxString& path, Body body) {
  int systemError = 0;
  try {
    nxAtomicFile file(nxAtomicFileOptions::Synced());
    if (!file.Open(path.Str())) {
      systemError = errno;
      throw Iex::IoExc("Cannot open image file \"" + std::string(path.Str()) + "\". " +
                       SystemText(systemError) + ".");
    }
    {
      FileStream stream(file.Stream(), path.Str(), &systemError);
      body(stream);
    }
    if (systemError) {
      throw Iex::IoExc("Error writing file \"" + std::string(path.Str()) + "\". " +
                       SystemText(systemError) + ".");
    }
    if (!file.Commit()) {
      systemError = errno ? errno : EIO;
      throw Iex::IoExc("Error writing file \"" + std::string(path.Str()) + "\". " +
                       SystemText(systemError) + ".");
    }
  } catch (const std::exception& e) {
    nxError(nxWriteFailureText(kErrorWriting, path, systemError) + e.what());
    return false;
  } catch (...) {
    nxError(nxWriteFailureText(kErrorWriting, path, systemError));
    return false;
  }
  return true;
}

float FirstFloat(const unsigned char* pixel, int channel) {
  float v;
  std::memcpy(&v, pixel + 4 * channel, sizeof v);
  return v;
}

// A writable float image, or false after the report.
bool CheckSource(const nxImage* image) {
  if (!image || !image->HasPixels()) {
    nxError(kNoPixels);
    return false;
  }
  if (image->BytesPerChannel() != 4) {
    nxError(kNotFloat);
    return false;
  }
  return true;
}

void ReportChannelCount(int channels) {
  nxError(nxString(kCannotSaveChannels) + nxString(std::to_string(channels)) + kChannelsEnd);
}

// The three samples of each pixel of one image row: R, G, B of a three-channel image, else the
// first float as grey; each under the image's multiplier and offset in single precision.
template <typename T>
void FillRgb(const nxImage& image, int row, T* r, T* g, T* b) {
  const float m = static_cast<float>(image.ValueScale());
  const float o = static_cast<float>(image.ValueOffset());
  const bool rgb = image.Channels() == 3;
  for (int x = 0; x < image.Width(); ++x) {
    const unsigned char* p = image.PixelAddress(x, row);
    const float v0 = FirstFloat(p, 0);
    r[x] = T(v0 * m + o);
    g[x] = T((rgb ? FirstFloat(p, 1) : v0) * m + o);
    b[x] = T((rgb ? FirstFloat(p, 2) : v0) * m + o);
  }
}

// A slice over lines rows of width samples, row after row, holding scanlines first onwards.
template <typename T>
Imf::Slice LinesSlice(T* rows, int width, int lines, int first) {
  return Imf::Slice::Make(Sample<T>::kType, rows, Imath::V2i(0, first), width, lines, sizeof(T),
                          static_cast<size_t>(width) * sizeof(T));
}

}  // namespace

template <typename T>
bool ExrImpl::WriteExr(const nxImage& image, const nxString& path) {
  if (!CheckSource(&image)) return false;
  switch (image.Channels()) {
    case 1:
      return WriteExrSingleChannel<T>(image, path);
    case 3: {
      nxLayeredImageWriter::LayerDesc layer;
      layer.image = &image;
      return WriteExrToChannelsRGB<T>(&layer, 1, false, path);
    }
    default:
      ReportChannelCount(image.Channels());
      return false;
  }
}

template <typename T>
bool ExrImpl::WriteExr(const nxLayeredImageWriter::LayerDesc* layers, int count,
                       bool preferMultiPart, const nxString& path) {
  if (!layers || count < 1) {
    nxError(kNoLayers);
    return false;
  }
  if (count != 1) {
    return WriteExrToChannelsRGB<T>(layers, static_cast<unsigned long>(count), preferMultiPart,
                                    path);
  }
  const nxImage* image = layers[0].image;
  if (!CheckSource(image)) return false;
  switch (image->Channels()) {
    case 1:
      return WriteExrSingleChannel<T>(*image, path);
    case 3:
      return WriteExrToChannelsRGB<T>(layers, 1, false, path);
    default:
      ReportChannelCount(image->Channels());
      return false;
  }
}

template <typename T>
bool ExrImpl::WriteExrSingleChannel(const nxImage& image, const nxString& path) {
  if (!CheckSource(&image)) return false;
  const int width = image.Width();
  const int height = image.Height();
  StartLibraryThreads();
  return WriteExrFile(path, [&](Imf::OStream& stream) {
    Imf::Header header = MakeHeader(width, height);
    header.channels().insert("Y", Imf::Channel(Sample<T>::kType, 1, 1, false));
    Imf::OutputFile file(stream, header, Imf::globalThreadCount());
    const int perCall = LinesPerCall(height);
    std::vector<T> rows(static_cast<size_t>(width) * perCall);
    const float m = static_cast<float>(image.ValueScale());
    const float o = static_cast<float>(image.ValueOffset());
    for (int first = 0; first < height; first += perCall) {
      const int lines = std::min(perCall, height - first);
      for (int l = 0; l < lines; ++l) {
        const int r = height - 1 - (first + l);
        T* row = rows.data() + static_cast<size_t>(l) * width;
        for (int x = 0; x < width; ++x) row[x] = T(FirstFloat(image.PixelAddress(x, r), 0) * m + o);
      }
      Imf::FrameBuffer frame;
      frame.insert("Y", LinesSlice(rows.data(), width, lines, first));
      file.setFrameBuffer(frame);
      file.writePixels(lines);
    }
  });
}

template <typename T>
bool ExrImpl::WriteExrToChannelsRGB(const nxLayeredImageWriter::LayerDesc* layers,
                                    unsigned long count, bool multiPart, const nxString& path) {
  if (!layers || count < 1) {
    nxError(kNoLayers);
    return false;
  }
  for (unsigned long i = 0; i < count; ++i) {
    if (!CheckSource(layers[i].image)) return false;
  }
  const int width = layers[0].image->Width();
  const int height = layers[0].image->Height();
  for (unsigned long i = 1; i < count; ++i) {
    if (layers[i].image->Width() != width || layers[i].image->Height() != height) {
      nxError(kNeedSameSize);
      return false;
    }
  }
  std::vector<std::string> names(3 * count);
  for (unsigned long i = 0; i < count; ++i) {
    const std::string prefix =
        layers[i].name.Length() ? std::string(layers[i].name.Str()) + "." : std::string();
    for (int c = 0; c < 3; ++c) names[3 * i + c] = prefix + kRgbSuffixes[c];
  }

  // Headers and their channels are settled before any file exists.
  std::vector<Imf::Header> headers(multiPart ? count : 1, MakeHeader(width, height));
  try {
    for (unsigned long i = 0; i < count; ++i) {
      Imf::Header& header = headers[multiPart ? i : 0];
      if (multiPart) {
        header.setName(layers[i].name.Str());
        header.setType(Imf::SCANLINEIMAGE);
        header.setVersion(1);
      }
      for (int c = 0; c < 3; ++c) {
        if (header.channels().findChannel(names[3 * i + c])) {
          nxError(kSharedName);
          return false;
        }
      }
      for (int c = 0; c < 3; ++c) {
        header.channels().insert(names[3 * i + c], Imf::Channel(Sample<T>::kType, 1, 1, false));
      }
    }
  } catch (const std::exception& e) {
    nxError(nxWriteFailureText(kErrorWriting, path, 0) + e.what());
    return false;
  }

  StartLibraryThreads();
  return WriteExrFile(path, [&](Imf::OStream& stream) {
    const int perCall = LinesPerCall(height);
    // Each channel's lines of one call, one channel after another; a single part holds every
    // layer's channels at once, a part of its own one layer's.
    const size_t channelSize = static_cast<size_t>(width) * perCall;
    std::vector<T> rows(3 * channelSize * (multiPart ? 1 : count));
    // Converts the lines of one layer from scanline first on into its three channels at at.
    auto fill = [&](const nxImage& image, T* at, int first, int lines) {
      for (int l = 0; l < lines; ++l) {
        const size_t offset = static_cast<size_t>(l) * width;
        FillRgb(image, height - 1 - (first + l), at + offset, at + channelSize + offset,
                at + 2 * channelSize + offset);
      }
    };
    auto insert = [&](Imf::FrameBuffer& frame, unsigned long layer, T* at, int first, int lines) {
      for (int c = 0; c < 3; ++c) {
        frame.insert(names[3 * layer + c], LinesSlice(at + c * channelSize, width, lines, first));
      }
    };
    if (!multiPart) {
      Imf::OutputFile file(stream, headers[0], Imf::globalThreadCount());
      for (int first = 0; first < height; first += perCall) {
        const int lines = std::min(perCall, height - first);
        Imf::FrameBuffer frame;
        for (unsigned long i = 0; i < count; ++i) {
          T* at = rows.data() + 3 * channelSize * i;
          fill(*layers[i].image, at, first, lines);
          insert(frame, i, at, first, lines);
        }
        file.setFrameBuffer(frame);
        file.writePixels(lines);
      }
      return;
    }
    Imf::MultiPartOutputFile file(stream, headers.data(), static_cast<int>(count), false,
                                  Imf::globalThreadCount());
    for (unsigned long i = 0; i < count; ++i) {
      Imf::OutputPart part(file, static_cast<int>(i));
      for (int first = 0; first < height; first += perCall) {
        const int lines = std::min(perCall, height - first);
        Imf::FrameBuffer frame;
        fill(*layers[i].image, rows.data(), first, lines);
        insert(frame, i, rows.data(), first, lines);
        part.setFrameBuffer(frame);
        part.writePixels(lines);
      }
    }
  });
}

template bool ExrImpl::WriteExr<Imath::half>(const nxImage&, const nxString&);
template bool ExrImpl::WriteExr<float>(const nxImage&, const nxString&);
template bool ExrImpl::WriteExr<Imath::half>(const nxLayeredImageWriter::LayerDesc*, int, bool,
                                             const nxString&);
template bool ExrImpl::WriteExr<float>(const nxLayeredImageWriter::LayerDesc*, int, bool,
                                       const nxString&);
template bool ExrImpl::WriteExrToChannelsRGB<Imath::half>(const nxLayeredImageWriter::LayerDesc*,
                                                          unsigned long, bool, const nxString&);
template bool ExrImpl::WriteExrToChannelsRGB<float>(const nxLayeredImageWriter::LayerDesc*,
                                                    unsigned long, bool, const nxString&);
