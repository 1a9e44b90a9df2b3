// nxHugePageBlocks: 2 MiB-aligned anonymous pages, asked to be huge, carved into blocks.
#include "nxlib/foundation/huge_page_blocks.h"

#include <sys/mman.h>

#include <algorithm>

namespace {

constexpr size_t kAlign = 64;

size_t Rounded(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

// A page aligned to its size: twice its size mapped, the ends past the aligned page unmapped.
void* MapPage() {
  const size_t page = nxHugePageBlocks::kPageBytes;
  void* mapped =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (at + page - 1) & ~(static_cast<uintptr_t>(page) - 1);
  if (aligned > at) munmap(mapped, aligned - at);
  const uintptr_t end = at + 2 * page;
  if (end > aligned + page) munmap(reinterpret_cast<void*>(aligned + page), end - aligned - page);
  // Refused where the system has no huge pages: the page stays an ordinary one.
  madvise(reinterpret_cast<void*>(aligned), page, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

nxHugePageBlocks::nxHugePageBlocks(size_t blockBytes)
    : blockBytes_(Rounded(std::max<size_t>(1, std::min(blockBytes, kPageBytes)))),
      perPage_(kPageBytes / blockBytes_) {}

nxHugePageBlocks::~nxHugePageBlocks() {
  for (const auto& [page, out] : out_) munmap(reinterpret_cast<void*>(page), kPageBytes);
}

void* nxHugePageBlocks::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_.empty()) {
    void* page = MapPage();
    if (!page) return nullptr;
    char* base = static_cast<char*>(page);
    // In reverse, so that the page's blocks are taken in address order.
    for (size_t k = perPage_; k-- > 0;) free_.push_back(base + k * blockBytes_);
    out_.emplace(reinterpret_cast<uintptr_t>(page), 0);
  }
  void* block = free_.back();
  free_.pop_back();
  const uintptr_t page = PageOf(block);
  if (page == spare_) spare_ = 0;
  ++out_[page];
  return block;
}

void nxHugePageBlocks::Give(void* block) {
  if (!block) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const uintptr_t page = PageOf(block);
  auto it = out_.find(page);
  if (it == out_.end() || it->second == 0) return;  // not one of ours
  // Given back twice: kept once, or two takers would share it.
  if (std::find(free_.begin(), free_.end(), block) != free_.end()) return;
  free_.push_back(block);
  if (--it->second > 0) return;
  if (spare_ && spare_ != page) Release(spare_);
  spare_ = page;
}

void nxHugePageBlocks::Release(uintptr_t page) {
  free_.erase(
      std::remove_if(free_.begin(), free_.end(), [page](void* b) { return PageOf(b) == page; }),
      free_.end());
  out_.erase(page);
  munmap(reinterpret_cast<void*>(page), kPageBytes);
}

size_t nxHugePageBlocks::PagesHeld() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_.size();
}

size_t nxHugePageBlocks::BlocksOut() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t out = 0;
  for (const auto& [page, taken] : out_) out += taken;
  return out;
}
