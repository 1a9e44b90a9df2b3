// Populator4CacheReader: the expat handlers and the checks of a cache file's elements, chunks
// and records.
#include "lvlib/population/populator4_cache_reader.h"

#include <expat.h>

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lvlib/population/c_numeric_locale.h"
#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text {
// Parses a population cache with expat into a table of instance records, delivered whole or not at
// all. ReadFile feeds the file in pieces; the handlers pass tags and text to a local reader, and
// once an error code is set they do nothing more. Records arrive as packed bytes in a version 1
// chunk's text or as attributes of instance elements, and both routes end in Store, which gives
// out slots in order of arrival. The caller's table is replaced after the last check.
constexpr char kMissingAttribute[] = "Missing attribute while parsing population cache";
constexpr char kUnsupportedVersion[] = "Unsupported population cache version";
constexpr char kUnsupportedChunkVersion[] = "Unsupported population cache instance chunk version";
constexpr char kUnrecognisedAttribute[] = "Unrecognised attribute while parsing population cache";
constexpr char kUnableToAdd[] = "Unable to add an instance while reading population cache";
constexpr char kUnrecognisedElement[] = "Unrecognised element while parsing population cache";
}  // namespace text

// ReadFile turns every code but kOk into false. kVersionOrChunk also stands for a failed
// allocation.
enum Code {
  kOk = 0,
  kVersionOrChunk = 1,
  kUnknownElement = 2,
  kMissing = 3,
  kUnknownAttribute = 4,
  kCannotAdd = 5,
};

constexpr size_t kPieceSize = 4194304;  // 4 MiB
// Slots are 32-bit signed.
constexpr uint32_t kMaxRecords = 2147483647u;

// The handlers' user data: the error code and the reader.
struct ParseData {
  int code = kOk;
  Populator4CacheReader* reader = nullptr;
};

int Report(const char* message, int code) {
  nxError(nxString(message));
  return code;
}

// The first error sticks: expat goes on calling the handlers for the rest of the file, and without
// the check a later good element would overwrite the code with kOk.
void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* data = static_cast<ParseData*>(user);
  if (data->code != kOk) return;
  if (!data->reader) {
    data->code = kVersionOrChunk;
    return;
  }
  try {
    data->code = data->reader->StartElement(name, attributes);
  } catch (const std::bad_alloc&) {
    data->code = kVersionOrChunk;  // never through expat's frames
  }
}

void XMLCALL OnEnd(void* user, const XML_Char* name) {
  auto* data = static_cast<ParseData*>(user);
  if (data->code != kOk || !data->reader) return;
  try {
    data->code = data->reader->EndElement(name);
  } catch (const std::bad_alloc&) {
    data->code = kVersionOrChunk;
  }
}

void XMLCALL OnCharacters(void* user, const XML_Char* piece, int length) {
  auto* data = static_cast<ParseData*>(user);
  if (data->code != kOk || !data->reader) return;
  try {
    data->reader->Characters(piece, length);
  } catch (const std::bad_alloc&) {
    data->code = kVersionOrChunk;
  }
}

// Joins the bytes lowest first whatever the host's byte order: 01 02 00 00 gives 1 + 2 * 256 =
// 513. The casts precede the shifts because a top byte of 128 or more would not fit a signed int
// after << 24.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
// Copies the bits instead of casting the pointer, which would break the aliasing rules and need p
// to be aligned.
float ReadFloat(const unsigned char* p) {
  const uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
void PutFloat(unsigned char* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(p, bits);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "Read as a decimal integer": leading digits, whatever follows.
long DecimalOf(const char* text) { return std::strtol(text, nullptr, 10); }

}  // namespace

// The fields leave no gaps: 4 (id) + 12 + 12 (box) + 4 (scale) + 4 (variation) + 64 (matrix) =
// 100. DecodeRecord uses the same offsets, so the two must change together.
void Populator4CacheReader::EncodeRecord(const Populator4Instance& r,
                                         unsigned char out[kRecordSize]) {
  PutU32(out, r.id);
  for (int k = 0; k < 3; ++k) PutFloat(out + 4 + 4 * k, r.boxMin[k]);
  for (int k = 0; k < 3; ++k) PutFloat(out + 16 + 4 * k, r.boxMax[k]);
  PutFloat(out + 28, r.scale);
  PutU32(out + 32, static_cast<uint32_t>(r.variation));
  for (int k = 0; k < 16; ++k) PutFloat(out + 36 + 4 * k, r.matrix[k]);
}

void Populator4CacheReader::DecodeRecord(const unsigned char in[kRecordSize],
                                         Populator4Instance& r) {
  r.id = ReadU32(in);
  for (int k = 0; k < 3; ++k) r.boxMin[k] = ReadFloat(in + 4 + 4 * k);
  for (int k = 0; k < 3; ++k) r.boxMax[k] = ReadFloat(in + 16 + 4 * k);
  r.scale = ReadFloat(in + 28);
  r.variation = static_cast<int32_t>(ReadU32(in + 32));
  for (int k = 0; k < 16; ++k) r.matrix[k] = ReadFloat(in + 36 + 4 * k);
  // The 100 bytes have no place for a modification, so one left in a reused record has to be
  // dropped here.
  r.modification.reset();
}

bool Populator4CacheReader::ReadFile(const char* path, BlockTable& blocks, int32_t& count) {
  if (path && path[0] == '\0') return false;
  if (!path) return false;
  Populator4CacheReader reader;
  try {
    // Store indexes the table without a bounds check, so all 65536 entries must exist before
    // parsing. They start as null.
    reader.blocks_.resize(kNumBlocks);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPieceSize]);
  if (!buffer) return false;
  ParseData data;
  data.reader = &reader;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return false;
  XML_SetUserData(parser, &data);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnCharacters);

  nxString refusal;
  FILE* file = nxOpenRegularFileStream(path, &refusal);
  if (!file) {
    if (refusal.Length() > 0) nxError(refusal);
    XML_ParserFree(parser);
    return false;
  }
  // AddInstance reads the matrix with sscanf, whose %f follows the locale's decimal point; under a
  // comma locale "0.5" would stop at the point. This has to stand before the first XML_Parse.
  CNumericLocale locale;
  bool failed = false;
  bool parserFailed = false;
  {
    for (;;) {
      const size_t got = std::fread(buffer.get(), 1, kPieceSize, file);
      if (std::ferror(file)) {
        failed = true;
        break;
      }
      // A file that is an exact multiple of the piece size takes one more round with got at 0,
      // which gives expat its final call. An empty file reaches that call at once and fails,
      // having no root element.
      const bool last = std::feof(file) != 0;
      // After a parser error the rest of the file is read but no longer parsed.
      if (!parserFailed &&
          XML_Parse(parser, buffer.get(), static_cast<int>(got), last ? 1 : 0) == XML_STATUS_ERROR)
        parserFailed = true;
      if (last) break;
    }
  }
  std::fclose(file);
  XML_ParserFree(parser);
  // The parser's verdict and the handlers' code are separate: a well-formed document with an
  // unknown element passes XML_Parse but leaves a code.
  if (failed || parserFailed || data.code != kOk) return false;
  blocks = std::move(reader.blocks_);
  count = static_cast<int32_t>(reader.recordNumber_);
  return true;
}

// AddInstance reports nothing itself, so its message is given here; the other two methods report
// their own errors.
int Populator4CacheReader::StartElement(const char* name, const char** attributes) {
  if (std::strcmp(name, "instances") == 0) return StartInstances(attributes);
  if (std::strcmp(name, "instanceChunk") == 0) return StartChunk(attributes);
  if (std::strcmp(name, "instance") == 0) {
    if (AddInstance(attributes) != kOk) return Report(text::kUnableToAdd, kCannotAdd);
    return kOk;
  }
  return Report(text::kUnrecognisedElement, kUnknownElement);
}

int Populator4CacheReader::EndElement(const char* name) {
  if (std::strcmp(name, "instanceChunk") != 0) return kOk;
  const bool finished = FinishChunk();
  // Cleared after a failed chunk as well as a good one; otherwise the next chunk's data would be
  // appended to this text.
  text_.clear();
  text_.shrink_to_fit();
  return finished ? kOk : kVersionOrChunk;
}

int Populator4CacheReader::StartInstances(const char** attributes) {
  if (!attributes[0] || !attributes[1]) return Report(text::kMissingAttribute, kMissing);
  // Only the first attribute counts; a root without a version is taken as it is.
  if (std::strcmp(attributes[0], "version") == 0) {
    const long version = DecimalOf(attributes[1]);
    if (version != 1 && version != 2) return Report(text::kUnsupportedVersion, kVersionOrChunk);
  }
  return kOk;
}

int Populator4CacheReader::StartChunk(const char** attributes) {
  // The attributes may come in any order. expat rejects a repeated name, so three pairs with known
  // names mean that version, chunkIndex and numInstances are all present.
  int pairs = 0;
  while (attributes[2 * pairs] && attributes[2 * pairs + 1]) ++pairs;
  if (pairs != 3) return Report(text::kMissingAttribute, kMissing);
  int code = kOk;
  for (int i = 0; i < 3; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "version") == 0) {
      const long version = DecimalOf(value);
      if (version != 1 && version != 2)
        return Report(text::kUnsupportedChunkVersion, kVersionOrChunk);
      chunkVersion_ = static_cast<int32_t>(version);
    } else if (std::strcmp(name, "chunkIndex") == 0) {
      chunkIndex_ = static_cast<int32_t>(DecimalOf(value));
    } else if (std::strcmp(name, "numInstances") == 0) {
      chunkCount_ = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else {
      code = Report(text::kUnrecognisedAttribute, kUnknownAttribute);
    }
  }
  return code;
}

int Populator4CacheReader::AddInstance(const char** attributes) {
  // An absent attribute leaves its field as the constructor set it, and an unknown one is passed
  // over.
  Populator4Instance record;
  for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
    const char* name = attributes[i];
    const char* value = attributes[i + 1];
    if (std::strcmp(name, "id") == 0) {
      record.id = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (std::strcmp(name, "variant") == 0) {
      record.variation = static_cast<int32_t>(DecimalOf(value));
    } else if (std::strcmp(name, "matrix") == 0) {
      float* m = record.matrix;
      const int got = std::sscanf(value, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &m[0],
                                  &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9],
                                  &m[10], &m[11], &m[12], &m[13], &m[14], &m[15]);
      // An empty value makes sscanf answer EOF, which is negative and so refused here too.
      if (got < 16) return kCannotAdd;
      // The length of the first row, in single precision as the records hold it.
      const float s = (m[0] * m[0] + m[1] * m[1]) + m[2] * m[2];
      // Three times s and then a third of it gives s again, up to rounding: a first row of 0 3 4
      // has s = 25, sum = 75 and a scale of 5.
      const float sum = s + s + s;
      record.scale = std::sqrt(static_cast<float>(static_cast<double>(sum) * (1.0 / 3.0)));
    }
  }
  return Store(record) ? kOk : kCannotAdd;
}

bool Populator4CacheReader::FinishChunk() {
  if (chunkVersion_ == 2) return true;  // nothing is stored in such a chunk
  if (chunkVersion_ != 1) return false;
  if (chunkCount_ == 0 || text_.empty()) return false;
  // Characters also collects text from outside the chunk, such as a line break after the root's
  // start tag, so both ends are trimmed before decoding.
  size_t begin = 0, end = text_.size();
  while (begin < end && IsSpace(text_[begin])) ++begin;
  while (end > begin && IsSpace(text_[end - 1])) --end;
  const std::string blob = text_.substr(begin, end - begin);
  nxDataBlock block;
  size_t size = 0;
  if (!nxXML::DecodeBlobForXML(blob.c_str(), block, size)) return false;
  // In 64 bits, so that no count can wrap past the size check.
  if (static_cast<uint64_t>(size) != static_cast<uint64_t>(chunkCount_) * kRecordSize) return false;
  // Checked before the loop, so a chunk that does not fit stores none of its records. With
  // 2147483600 held, a chunk of 47 still fits and one of 48 is refused.
  if (static_cast<uint64_t>(recordNumber_) + chunkCount_ > kMaxRecords) return false;
  const unsigned char* bytes = block.Data();
  for (uint32_t i = 0; i < chunkCount_; ++i) {
    Populator4Instance record;
    DecodeRecord(bytes + static_cast<size_t>(i) * kRecordSize, record);
    if (!Store(record)) return false;
  }
  return true;
}

bool Populator4CacheReader::Store(const Populator4Instance& record) {
  if (recordNumber_ >= kMaxRecords) return false;
  const uint32_t slot = recordNumber_;
  // Slot 70000 lies in block 70000 / 65536 = 1 at index 4464. Slots are filled in order, so a
  // block is allocated when its first slot is reached, and the highest block used is 32767.
  std::unique_ptr<Populator4Instance[]>& block = blocks_[slot / kBlockSize];
  if (!block) block.reset(new Populator4Instance[kBlockSize]);
  block[slot % kBlockSize] = record;
  // Counted after the copy, so an exception from the allocation or the copy leaves the number at
  // the records really stored.
  ++recordNumber_;
  return true;
}
