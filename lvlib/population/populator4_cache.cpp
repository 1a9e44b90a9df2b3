// Populator4: writing the instances to an instance cache file and loading them back.
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/population/c_numeric_locale.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_cache_reader.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/console.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text {
// Both file forms share this root element; its version attribute tells them apart, "1" for the
// chunked binary form and "2" for the XML form. The chunk element appears just in the binary form,
// the instance element just in the XML form.
constexpr char kRoot[] = "instances";
constexpr char kChunk[] = "instanceChunk";
constexpr char kInstance[] = "instance";
constexpr char kChunkError[] = "Populator4::WriteChunkV1 Error";
constexpr char kXMLError[] = "Populator4::WriteChunkXML Error";
constexpr char kLoading[] = "Populator: Loading Instances";
constexpr char kDone[] = "Populator: Done";
constexpr char kUnableToLoad[] = "Populator: Unable to load instance cache";
constexpr char kLoadedFrom[] = " objects loaded from instance cache for ";
constexpr char kCacheDescription[] = "LV Population Instance Cache";
constexpr char kCacheXMLDescription[] = "LV Population Instance Cache XML";
constexpr char kWriteFailed[] = "Populator: Unable to write instance cache ";
}  // namespace text

// The highest number of records in one binary chunk. WriteChunkV1 encodes a whole chunk in memory,
// so this also bounds its buffer, at this number times kRecordSize bytes.
constexpr int32_t kChunkRecords = 2000000;
constexpr int kChunkLevel = 4;
// The text size, 1 MiB, at which WriteChunkXML passes its batch to the file. It is tested after a
// complete element, so a batch may run over by part of one element.
constexpr size_t kBatchBytes = 1 << 20;

// Splits a slot into a block and a place in it: with blocks of 65536 records, slot 70000 is record
// 4464 of block 1. A negative slot, one beyond the table or one in a block not yet made gives
// null. The length of a block is not checked, and a block may have been made with less than full
// room, so callers must keep the slot below the instance count.
const Populator4Instance* RecordAt(const Populator4::BlockTable& blocks, int32_t slot) {
  const uint32_t s = static_cast<uint32_t>(slot);
  const uint32_t block = s / Populator4CacheReader::kBlockSize;
  if (slot < 0 || block >= blocks.size() || !blocks[block]) return nullptr;
  return &blocks[block][s % Populator4CacheReader::kBlockSize];
}

// Goes through a double, which holds integers exactly up to 2^53, far above the chunk numbers and
// counts printed here.
nxString Decimal(int64_t value) {
  nxString text;
  text.SetDouble(static_cast<double>(value), "%.0f");
  return text;
}

nxXMLAttributeList Attributes(std::initializer_list<std::pair<const char*, nxString>> list) {
  nxXMLAttributeList out;
  for (const auto& a : list) out.emplace_back(nxString(a.first), a.second);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

bool Populator4::WriteInstanceCache(const nxString& fileName, const BlockTable& blocks,
                                    int32_t count) {
  // The extension alone picks the form, whichever filter was chosen in the save dialog: "popxml"
  // holds an "x" and "pop" does not.
  const nxString extension = fileName.Extension(true, false);
  if (std::strchr(extension.Str(), 'x')) return WriteCacheXML(fileName, blocks, count);
  return WriteCacheV1(fileName, blocks, count);
}

// Writes the root element around a run of chunks. A count of 0 leaves the loop at once and still
// commits a valid pair of root tags without chunks.
bool Populator4::WriteCacheV1(const nxString& fileName, const BlockTable& blocks, int32_t count) {
  CNumericLocale locale;
  nxAtomicFile file;
  if (!file.Open(fileName.Str())) return false;
  bool ok = file.Write(nxXMLVex::ElementStart(nxString(text::kRoot),
                                              Attributes({{"version", nxString("1")}}), 0, 0));
  // Chunks are numbered from 1, and the number is stored as chunkIndex. A failed chunk clears ok,
  // which ends the loop and prevents the commit.
  for (int32_t k = 1; ok; ++k) {
    // Needs 64 bits: with a count close to the int32_t limit, the test for k = 1075 computes
    // 2,148,000,000, which an int32_t cannot hold.
    const int64_t first = static_cast<int64_t>(k - 1) * kChunkRecords;
    if (first >= count) break;
    // The last slot is inclusive. A count of 4,500,000 gives the chunks 0 to 1,999,999, 2,000,000
    // to 3,999,999 and 4,000,000 to 4,499,999.
    const int64_t last =
        count - first < kChunkRecords ? count - 1 : static_cast<int64_t>(k) * kChunkRecords - 1;
    ok = WriteChunkV1(file, blocks, k, static_cast<int32_t>(first), static_cast<int32_t>(last));
  }
  ok = ok && file.Write(nxXMLVex::ElementEnd(nxString(text::kRoot)));
  // An incomplete file is abandoned: an older cache of the same name stays as it was.
  return ok && file.Commit();
}

// Packs the slots first to last, both included, into one buffer of fixed-size records and writes
// that as a single text blob. The range must hold at least one slot.
bool Populator4::WriteChunkV1(nxAtomicFile& file, const BlockTable& blocks, int32_t chunk,
                              int32_t first, int32_t last) {
  const size_t records = static_cast<size_t>(last - first) + 1;
  const size_t size = records * Populator4CacheReader::kRecordSize;
  // A chunk can need a very large block of memory, so a refused allocation becomes a failed write
  // instead of an exception.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
  if (!buffer) return false;
  auto fail = [] {
    nxPrintDebugMessage(nxString(text::kChunkError));
    return false;
  };
  for (int32_t slot = first; slot <= last; ++slot) {
    const Populator4Instance* record = RecordAt(blocks, slot);
    // A gap in the table fails the whole chunk, since numInstances promises a record for each slot
    // of the range.
    if (!record) return fail();
    Populator4CacheReader::EncodeRecord(
        *record,
        buffer.get() + static_cast<size_t>(slot - first) * Populator4CacheReader::kRecordSize);
  }
  const nxString blob = nxXML::EncodeBlobForXML(buffer.get(), size, kChunkLevel);
  if (blob.Length() == 0) return fail();
  // The blob now holds all that is needed, so the raw records are freed before the file is
  // written.
  buffer.reset();
  return file.Write(nxXMLVex::ElementStart(nxString(text::kChunk),
                                           Attributes({{"version", nxString("1")},
                                                       {"chunkIndex", Decimal(chunk)},
                                                       {"numInstances", Decimal(records)}}),
                                           0, 0)) &&
         file.Write(blob) && file.Write(nxXMLVex::ElementEnd(nxString(text::kChunk)));
}

// Writes all instances as one run directly under the root, which therefore carries the total count
// itself. With a count of 0 the range is 0 to -1, and the body is a single newline.
bool Populator4::WriteCacheXML(const nxString& fileName, const BlockTable& blocks, int32_t count) {
  CNumericLocale locale;
  nxAtomicFile file;
  if (!file.Open(fileName.Str())) return false;
  const bool ok =
      file.Write(nxXMLVex::ElementStart(
          nxString(text::kRoot),
          Attributes({{"version", nxString("2")}, {"numInstances", Decimal(count)}}), 0, 0)) &&
      WriteChunkXML(file, blocks, 0, count - 1) &&
      file.Write(nxXMLVex::ElementEnd(nxString(text::kRoot)));
  return ok && file.Commit();
}

// Relies on the caller for the numeric locale: "%.6g" prints the decimal separator of the current
// one, and WriteCacheXML keeps its CNumericLocale alive during this call.
bool Populator4::WriteChunkXML(nxAtomicFile& file, const BlockTable& blocks, int32_t first,
                               int32_t last) {
  if (!file.Write(nxString("\n"))) return false;
  std::string batch;
  for (int32_t slot = first; slot <= last; ++slot) {
    const Populator4Instance* record = RecordAt(blocks, slot);
    if (!record) {
      nxPrintDebugMessage(nxString(text::kXMLError));
      return false;
    }
    // Numbers need no escaping: the element is printed as the XML writer would print it, and
    // written in batches.
    char number[64];
    // With the largest id and the longest variant this opening takes 62 characters and the closing
    // null, which just fits the 64 bytes; a longer element or attribute name needs a larger
    // buffer. No box is written, so loading has to compute it.
    std::snprintf(number, sizeof number, "<%s id = \"%u\" variant = \"%d\" matrix = \"",
                  text::kInstance, record->id, record->variation);
    batch += number;
    for (int k = 0; k < 16; ++k) {
      // Six significant digits are kept, so 1234.5678 is written as 1234.57.
      std::snprintf(number, sizeof number, k > 0 ? " %.6g" : "%.6g",
                    static_cast<double>(record->matrix[k]));
      batch += number;
    }
    batch += "\" />\n";
    if (batch.size() >= kBatchBytes) {
      if (!file.Write(batch.data(), batch.size())) return false;
      batch.clear();
    }
  }
  return batch.empty() || file.Write(batch.data(), batch.size());
}

bool Populator4::PopulateAndWriteInstanceCache(nxString& path) {
  // PopulateIfNecessary generates nothing while the cache is in use, so the cache is turned off
  // first.
  if (settings_.useInstanceCache)
    SetParam("use_instance_cache", static_cast<unsigned char>(0), this, false);
  if (!PopulateIfNecessary()) return false;
  std::vector<apFileFilterItem> filters(2);
  filters[0].SetID(1);
  filters[0].SetDescription(nxString(text::kCacheDescription));
  filters[0].AddExtension(nxString("pop"));
  filters[1].SetID(2);
  filters[1].SetDescription(nxString(text::kCacheXMLDescription));
  filters[1].AddExtension(nxString("popxml"));
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  LV2Core* core = LV2Core::Instance();
  Orvane::OVWindow* window = core ? core->GetApplicationWindow() : nullptr;
  const nxString name = apGetSaveFilename(window, nxString(), filters, chosen, cancelled);
  // Cancelling counts as success but leaves path untouched; a caller learns from path whether a
  // file was written.
  if (cancelled || name.Length() == 0) return true;
  if (!WriteInstanceCache(name, blocks_, instanceCount_)) {
    nxError(nxString(text::kWriteFailed) + name);
    return false;
  }
  path = name;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool Populator4::LoadInstanceCache(const nxString& path) {
  if (path.Length() == 0) return true;
  const bool loaded = LoadInstancesFromCache(path);
  // A failed load leaves cacheLoadPending_ as it was.
  if (loaded) {
    cacheLoadPending_ = false;
    SetParam("use_instance_cache", static_cast<unsigned char>(1), this, true);
  }
  return loaded;
}

bool Populator4::LoadInstancesFromCache(const nxString& path) {
  // Ended before the preview update is asked for, so the redraw it causes sees a settled node.
  std::optional<Populator4RedrawLocker> locker;
  locker.emplace(this);
  progressId_ = 0;
  ReportProgress(progressId_, nxString(text::kLoading), 0.0f, -1.0f);
  // The early returns below have to call this to close the progress begun above; the successful
  // path sends its own final report.
  auto endProgress = [this]() { ReportProgress(progressId_, nxString(), 1.0f, -1.0f); };

  // The instances are boxed by the tiles of the current grid, which must number them.
  const std::optional<Populator4Grid> held = GridHoldingIdentifiers();
  // GridHoldingIdentifiers has already reported the refusal, so no further error is raised here.
  if (!held) {
    endProgress();
    return false;
  }
  const Populator4Grid grid = *held;

  // Read first, so that a bad file leaves the node with its instances and scenes.
  BlockTable blocks;
  int32_t count = 0;
  if (!Populator4CacheReader::ReadFile(path.Str(), blocks, count)) {
    nxError(nxString(text::kUnableToLoad));
    endProgress();
    return false;
  }
  // The scenes must exist before the loop below, where CalcInstanceBoundingBox draws on them.
  if (!MakeVariationScenes()) {
    endProgress();
    return false;
  }
  // The old store is released before the loaded table moves in, as the reverse order would discard
  // the new records. The count follows at once because InstanceAtSlot gives null past it.
  ReleaseInstanceStore();
  blocks_ = std::move(blocks);
  instanceCount_ = count;

  // Boxes the file did not carry come from the variation scenes; the per-tile boxes and the
  // id map follow the current grid, as a generation leaves them, so that editing and picking
  // find cached instances too.
  tileBoxes_.assign(grid.CellsPerTile(), nxBoundingBox());
  std::vector<bool> tileSeen(tileBoxes_.size(), false);
  for (int32_t slot = 0; slot < instanceCount_; ++slot) {
    Populator4Instance* record = InstanceAtSlot(slot);
    if (!record) continue;
    // Only a box without extent on all three axes counts as missing; a flat one, say 2 by 0 by 2,
    // is kept as read.
    if (record->boxMax[0] - record->boxMin[0] == 0.0f &&
        record->boxMax[1] - record->boxMin[1] == 0.0f &&
        record->boxMax[2] - record->boxMin[2] == 0.0f)
      CalcInstanceBoundingBox(*record);
    // If an id occurs twice, emplace keeps the first slot.
    idToSlot_.emplace(record->id, slot);
    // A record with id 0 stays in the store and the id map but widens no tile box.
    if (record->id == 0) continue;
    const uint32_t tile = grid.TileOfId(record->id).tile;
    if (tile >= tileBoxes_.size()) continue;
    const nxBoundingBox box(nxVector(record->boxMin[0], record->boxMin[1], record->boxMin[2]),
                            nxVector(record->boxMax[0], record->boxMax[1], record->boxMax[2]));
    // The first box of a tile replaces the default one, so the default's own extent never enters
    // the result.
    if (tileSeen[tile])
      tileBoxes_[tile].Widen(box);
    else
      tileBoxes_[tile] = box;
    tileSeen[tile] = true;
  }

  SetParam("use_instance_cache", static_cast<unsigned char>(1), this, true);
  // As after a generation: the edits' ids are indexed before the modifications are applied and
  // announced.
  IndexPendingInstanceIds();
  // The records come fresh from the file, so the user's edits, which are keyed by id, have to be
  // applied to them again.
  modificationsPending_ = true;
  ApplyInstanceModifications();

  nxString number;
  number.SetInt(instanceCount_, "%d");
  nxOutMsg(number + text::kLoadedFrom + "\"" + Name() + "\"");
  ReportProgress(progressId_, nxString(text::kDone), 1.0f, -1.0f);
  UpdateNumInstancesInfo();
  // Cleared after SetParam and the modification steps, so that a mark they might set does not
  // outlast the load and cause the cached instances to be generated anew.
  needsPopulation_ = false;
  previewHandler_->ResetBillboards();
  locker.reset();
  nxRequest3DPreviewUpdate();
  return true;
}
