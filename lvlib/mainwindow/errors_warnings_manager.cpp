// The errors and warnings store.
#include "lvlib/mainwindow/errors_warnings_manager.h"

#include <new>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/windows/window.h"

namespace {
// Both counters run for the whole process; Clear resets neither.
std::atomic<int32_t> gNextContextId{1};
// Holds the last id handed out, where gNextContextId holds the next one, so AddRow adds 1 to what
// fetch_add returns: the first row gets 0 + 1 = 1.
std::atomic<int32_t> gLastRowId{0};
}  // namespace

// fetch_add answers the value before the increment, so two threads opening contexts at once never
// draw the same id.
void LV2ErrorsWarningsItem::AssignId() { id = gNextContextId.fetch_add(1); }

void LV2ErrorsWarningsItem::SetNode(const nxBase* node) {
  if (node != nullptr) nodePath = node->NameAndPath();
}

// The node is looked up afresh from the path on each call. No pointer is kept that could outlive
// its node.
nxBase* LV2ErrorsWarningsItem::FindNode() const {
  if (nodePath.Length() == 0) return nullptr;
  apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow();
  if (window == nullptr) return nullptr;
  nxBase* root = window->GetProject();
  if (root == nullptr) return nullptr;
  if (root->NameAndPath() == nodePath) return root;
  return root->NodeByPath(nodePath);
}

LV2ErrorsWarningsManager::LV2ErrorsWarningsManager() = default;

LV2ErrorsWarningsManager::~LV2ErrorsWarningsManager() {
  if (window_ != nullptr) {
    // Listening ends while the window still exists; after the delete the pointer could no longer
    // be used for it.
    StopListeningTo(window_);
    delete window_;
  }
}

void LV2ErrorsWarningsManager::Clear() {
  rows_.clear();
  errorCount_ = 0;
  warningCount_ = 0;
  // The marker has to go with the rows. Left at index 4, it would make the next four rows count as
  // read, because NumUnreadRows answers 0 until the marker lies inside the list.
  ResetReadMarker();
  noticeTimer_.Stop();
  noticePending_ = false;
  {
    // The lock ends with this block, before the message goes out. A listener may then call
    // SetupContext or ContextDepth, which take the same non-recursive mutex.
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
  // The item is stored twice: this copy goes when the context closes, the one in history_ stays so
  // that FindContextItem can still explain older rows.
  contexts_.push_back(item);
  return item.id;
}

void LV2ErrorsWarningsManager::ClearContext(int32_t id) {
  std::lock_guard<std::mutex> guard(lock_);
  // back() on an empty deque is undefined, so this check must come first.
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
      // Copied out under the lock, since a push_back on another thread may move the vector's
      // items.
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

size_t LV2ErrorsWarningsManager::HistorySize() const {
  std::lock_guard<std::mutex> guard(lock_);
  return history_.size();
}

void LV2ErrorsWarningsManager::QueueReport(int32_t kind, const char* text,
                                           const nxErrorWarningData* data) {
  // Tested first, so a refused report costs neither an allocation nor the lock.
  if (!queuedReportsEnabled_.load()) return;
  std::unique_ptr<LV2ErrorsWarningsQueuedReport> report(new (std::nothrow)
                                                            LV2ErrorsWarningsQueuedReport());
  if (!report || !threadProxy_) return;
  try {
    report->kind = kind;
    // Building a std::string from a null pointer is undefined, hence the empty text.
    report->text = text != nullptr ? text : "";
    {
      std::lock_guard<std::mutex> guard(lock_);
      report->contextId = contexts_.empty() ? 0 : contexts_.back().id;
    }
    // The report gets its own copy, as the caller's data may be gone before the main thread
    // handles it.
    if (data != nullptr) report->data = std::make_unique<nxErrorWarningData>(*data);
  } catch (const std::bad_alloc&) {
    return;  // a report that cannot be made is dropped, as one that cannot be allocated
  }
  // The receiver on the main thread owns the report from here on.
  LV2ErrorsWarningsQueuedReport* handed = report.release();
  // The payload is the pointer's own bytes, not the report.
  threadProxy_->PostAMessage(kPostedLogTextMessage, &handed, sizeof handed);
}

void LV2ErrorsWarningsManager::DeliverQueuedReport(LV2ErrorsWarningsQueuedReport* report) {
  // Ownership is taken before anything else, so each way out frees the report, the unknown kinds
  // included.
  std::unique_ptr<LV2ErrorsWarningsQueuedReport> owned(report);
  if (!owned) return;
  switch (owned->kind) {
    case LV2ErrorsWarningsQueuedReport::kError:
      nxOutError(owned->text.c_str());
      break;
    case LV2ErrorsWarningsQueuedReport::kWarning:
      nxOutWarning(owned->text.c_str());
      break;
    case LV2ErrorsWarningsQueuedReport::kMessage:
      nxOutMsg(owned->text.c_str());
      break;
    default:
      break;
  }
}

void LV2ErrorsWarningsManager::ForgetReporters(const std::unordered_set<const nxBase*>& nodes) {
  // Nodes are compared by address only. No row is removed, so indices, counts and the read marker
  // stay valid.
  for (LV2ErrorsWarningsRow& row : rows_)
    if (nodes.count(row.reporter)) row.reporter = nullptr;
}

int32_t LV2ErrorsWarningsManager::AddRow(int32_t kind, const std::string& message, nxBase* reporter,
                                         int32_t contextId) {
  LV2ErrorsWarningsRow row;
  row.id = gLastRowId.fetch_add(1) + 1;
  row.kind = kind;
  row.message = message;
  row.reporter = reporter;
  row.contextId = contextId;
  rows_.push_back(row);
  // The row is already stored here, so a listener that reacts to the message finds it in the list.
  if (kind == 1) {
    ++errorCount_;
    // The message points at this local copy, which lives only to the end of the block; a listener
    // has to read it during the call.
    uint32_t count = errorCount_;
    SendAMessage(kErrorReportedMessage, &count);
  } else if (kind == 2) {
    ++warningCount_;
    uint32_t count = warningCount_;
    SendAMessage(kWarningReportedMessage, &count);
  }
  return row.id;
}

uint64_t LV2ErrorsWarningsManager::NumUnreadRows() const {
  const uint64_t count = rows_.size();
  if (count == 0) return 0;
  if (!markerSet_) return count;
  // With 5 rows and the marker at 2, 5 - 2 - 1 = 2 rows are unread. The comparison keeps the
  // unsigned subtraction from wrapping.
  return markerIndex_ < count ? count - markerIndex_ - 1 : 0;
}

uint64_t LV2ErrorsWarningsManager::NumReadRows() const { return markerSet_ ? markerIndex_ + 1 : 0; }

bool LV2ErrorsWarningsManager::GetRow(uint64_t n, LV2ErrorsWarningsRow& out) {
  if (n >= rows_.size()) return false;
  out = rows_[n];
  markerSet_ = true;
  // The marker also moves backwards: with 5 rows, reading row 0 after row 4 makes four rows unread
  // again. FindRow leaves it alone.
  markerIndex_ = n;
  return true;
}

void LV2ErrorsWarningsManager::ResetReadMarker() {
  markerSet_ = false;
  markerIndex_ = 0;
}

bool LV2ErrorsWarningsManager::FindRow(int32_t id, LV2ErrorsWarningsRow& out) const {
  for (const LV2ErrorsWarningsRow& row : rows_) {
    if (row.id == id) {
      out = row;
      return true;
    }
  }
  return false;
}

void LV2ErrorsWarningsManager::ShowWindow(int, bool warningsClicked) {
  ++showWindowRequests_;
  lastShowWindowWarnings_ = warningsClicked;
}

void LV2ErrorsWarningsManager::RowDoubleClicked(int32_t rowId) { lastDoubleClickedRow_ = rowId; }

void LV2ErrorsWarningsManager::SetWindow(Orvane::OVWindow* window) {
  // Setting the same window again must stop here, or the code below would delete it and then keep
  // the dead pointer.
  if (window == window_) return;
  if (window_ != nullptr) {
    StopListeningTo(window_);
    delete window_;
  }
  window_ = window;
  if (window_ != nullptr) ListenTo(window_);
}

void LV2ErrorsWarningsManager::SignalNotice() {
  SendAMessage(kErrorsWarningsActivityStartedMessage, nullptr);
}

void LV2ErrorsWarningsManager::StopNotice() {
  SendAMessage(kErrorsWarningsActivityStoppedMessage, nullptr);
}

void LV2ErrorsWarningsManager::StartNoticeTimer() {
  if (noticePending_) noticeTimer_.Start(kNoticeSeconds, Orvane::kOVTimebaseSeconds, true);
}

// The pending flag stays set, so a later StartNoticeTimer starts the timer again.
void LV2ErrorsWarningsManager::WindowActivated() { noticeTimer_.Stop(); }

void LV2ErrorsWarningsManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                               Orvane::OVMessage& message) {
  // The null test keeps a message without a sender from matching a store without a window.
  if (message.GetMessageID() == Orvane::kOVWindowClosedMessage && window_ != nullptr &&
      sender == window_) {
    // The window goes away by itself once closed.
    StopListeningTo(window_);
    // Cleared without a delete, so neither the destructor nor SetWindow frees the window a second
    // time.
    window_ = nullptr;
    return;
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}
