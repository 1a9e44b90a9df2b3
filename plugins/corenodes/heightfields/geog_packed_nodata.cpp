// The run-length set of NODATA pixel indices.
#include "plugins/corenodes/heightfields/geog_packed_nodata.h"

#include <string>

#include "nxlib/foundation/console.h"
#include "nxlib/foundation/string.h"

namespace {
nxString Decimal(uint64_t v) { return nxString(std::to_string(v).c_str()); }
}  // namespace

void GeogPackedNODATA::AddPixelIndex(uint64_t index) {
  if (!ranges_.empty() && ranges_.back().second != UINT64_MAX && index == ranges_.back().second + 1)
    ranges_.back().second = index;
  else
    ranges_.emplace_back(index, index);
  ++count_;
}

bool GeogPackedNODATA::FindPixelIndex(uint64_t index) const {
  for (const auto& r : ranges_)
    if (r.first <= index && index <= r.second) return true;
  return false;
}

bool GeogPackedNODATA::GetNextPixelIndex(uint64_t& index) {
  index = 0;
  if (ranges_.empty()) return false;
  if (!iterationStarted_) {
    iterationStarted_ = true;
    currentPosition_ = 0;
    currentOffset_ = 0;
    currentFirst_ = ranges_[0].first;
    currentLast_ = ranges_[0].second;
  }
  uint64_t candidate = currentFirst_ + currentOffset_;
  // A spent run (offset past its length) moves on; the offset test also survives a run that
  // ends at the largest index.
  if (currentOffset_ > currentLast_ - currentFirst_) {
    if (currentPosition_ + 1 >= ranges_.size()) return false;
    ++currentPosition_;
    currentFirst_ = ranges_[currentPosition_].first;
    currentLast_ = ranges_[currentPosition_].second;
    currentOffset_ = 0;
    candidate = currentFirst_;
  }
  index = candidate;
  ++currentOffset_;
  return true;
}

void GeogPackedNODATA::ResetPixelIteration() {
  iterationStarted_ = false;
  currentFirst_ = currentLast_ = currentPosition_ = currentOffset_ = 0;
}

void GeogPackedNODATA::Reset() {
  ranges_.clear();
  count_ = 0;
  ResetPixelIteration();
}

void GeogPackedNODATA::CalculateNumIndices() {
  count_ = 0;
  for (const auto& r : ranges_) count_ += r.second + 1 - r.first;
}

void GeogPackedNODATA::Merge(const GeogPackedNODATA& other) {
  if (other.ranges_.empty()) return;
  // Copied first: merging a set with itself must not read what it appends.
  const auto runs = other.ranges_;
  ranges_.insert(ranges_.end(), runs.begin(), runs.end());
  CalculateNumIndices();
}

void GeogPackedNODATA::Dump() const {
  nxPrintMessage(nxString("GeogPackedNODATA size=") + Decimal(count_));
  nxPrintMessage(nxString("Ranges (") + Decimal(ranges_.size()) + "):");
  for (const auto& r : ranges_) nxPrintMessage(Decimal(r.first) + "-" + Decimal(r.second));
  nxPrintMessage(nxString(""));
}

void GeogPackedNODATADump(const GeogPackedNODATA& set, int width, int height) {
  for (int r = 0; r < height; ++r) {
    std::string line(static_cast<size_t>(width > 0 ? width : 0), 'o');
    for (int c = 0; c < width; ++c)
      if (set.FindPixelIndex(static_cast<uint64_t>(r) * static_cast<uint64_t>(width) +
                             static_cast<uint64_t>(c)))
        line[static_cast<size_t>(c)] = 'x';
    nxPrintDebugMessage(nxString(line.c_str()));
  }
}
