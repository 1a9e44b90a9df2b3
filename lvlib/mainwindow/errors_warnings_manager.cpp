// The errors and warnings store.
#include "lvlib/mainwindow/errors_warnings_manager.h"

#include <atomic>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/nodes/base.h"

namespace {
std::atomic<int32_t> gNextContextId{1};
}  // namespace

void LV2ErrorsWarningsItem::AssignId() { id = gNextContextId.fetch_add(1); }

void LV2ErrorsWarningsItem::SetNode(const nxBase* node) {
  if (node != nullptr) nodePath = node->NameAndPath();
}

LV2ErrorsWarningsManager::LV2ErrorsWarningsManager() = default;
LV2ErrorsWarningsManager::~LV2ErrorsWarningsManager() = default;

void LV2ErrorsWarningsManager::Clear() {
  rows_.clear();
  errorCount_ = 0;
  warningCount_ = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    history_.clear();
    contexts_.clear();
  }
  SendAMessage(kErrorsWarningsClearedMessage, nullptr);
}

int32_t LV2ErrorsWarningsManager::SetupContext(const nxBase* node, const nxString* text) {
  LV2ErrorsWarningsItem item;
  item.AssignId();
  item.SetNode(node);
  if (text != nullptr) item.text = *text;
  std::lock_guard<std::mutex> guard(lock_);
  history_.push_back(item);
  contexts_.push_back(item);
  return item.id;
}

void LV2ErrorsWarningsManager::ClearContext(int32_t id) {
  std::lock_guard<std::mutex> guard(lock_);
  if (contexts_.empty()) return;
  // A context closed out of order means the nesting broke; none of the open ones holds.
  if (contexts_.back().id == id)
    contexts_.pop_back();
  else
    contexts_.clear();
}

bool LV2ErrorsWarningsManager::FindContextItem(int32_t id, LV2ErrorsWarningsItem& out) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const LV2ErrorsWarningsItem& item : history_) {
    if (item.id == id) {
      out = item;
      return true;
    }
  }
  return false;
}

size_t LV2ErrorsWarningsManager::ContextDepth() const {
  std::lock_guard<std::mutex> guard(lock_);
  return contexts_.size();
}
