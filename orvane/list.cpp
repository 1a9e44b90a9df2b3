// The list controls' rows.
#include "orvane/list.h"

#include <algorithm>

#include "orvane/platform_factory.h"

namespace Orvane {

// Keeps the ordered row numbers and passes each change on to a platform core. The core may be
// absent, when no factory exists, so calls to it are guarded and the row bookkeeping works without
// it. The full constructor sets up the native control and then the core; OV1DList starts from the
// small base constructor and performs the same steps itself. It also keeps the row texts, so they
// can be read back without asking the platform.
OVList::~OVList() = default;

OVList::OVList(OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders,
               unsigned char visible)
    : OVControl(window, visible) {
  SetKindName("list");
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateListControlImp(this));
  details::OVControlParams params = MakeParams(bounds, std::string());
  params.platformFlag1 = hasColumnHeaders;
  SetupNativeControl(params);
  CreateCore();
}

void OVList::CreateCore() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    core_.reset(factory->CreateListCoreImp(this));
  if (core_) core_->SetupNativeControl();
}

// Takes ownership at once and destroys any earlier core; a null pointer leaves the list without
// one.
void OVList::CreateCore(details::OVListCoreImp* core) {
  core_.reset(core);
  if (core_) core_->SetupNativeControl();
}

void OVList::DeleteAllRows() {
  rows_.clear();
  if (core_) core_->DeleteAllRows();
}

// Numbers are not reused, even after DeleteAllRows, because nextRow_ is not reset: two rows, a
// clear and another append give 3. An old number therefore cannot name a newer row.
uint32_t OVList::AppendRow() {
  const uint32_t row = nextRow_++;
  rows_.push_back(row);
  if (core_) core_->AppendRow(row);
  return row;
}

// With rows {3, 4}, index 2 gives row 4, while 0 and 3 are out of range and give 0.
uint32_t OVList::GetRowAtIndex(uint32_t index) const {
  return index >= 1 && index <= rows_.size() ? rows_[index - 1] : 0;
}

uint32_t OVList::GetIndexOfRow(uint32_t row) const {
  if (row == 0) return 0;
  auto found = std::find(rows_.begin(), rows_.end(), row);
  return found == rows_.end() ? 0 : static_cast<uint32_t>(found - rows_.begin()) + 1;
}

uint32_t OVList::GetSelectedRow() {
  const uint32_t row = core_ ? core_->GetSelectedRow() : 0;
  // The core's answer counts only if the row is still listed here.
  return GetIndexOfRow(row) != 0 ? row : 0;
}

void OVList::SetSelectedRow(uint32_t row) {
  if (core_) core_->SetSelectedRow(row);
}

void OVList::ScrollToRow(const uint32_t& row, const unsigned char& position) {
  if (core_ && GetIndexOfRow(row) != 0) core_->ScrollToRow(row, position != 0);
}

void OVList::RecalculateColumnWidthsNow() {
  if (core_) core_->Refresh();
}

void OVList::UpdateListDisplayState() {
  if (core_) core_->ListDisplayStateChanged();
}

void OVList::SetListDisplayUpdateState(bool update) {
  if (core_) core_->SetListDisplayUpdateState(update);
}

OV1DList::OV1DList(OVRect& bounds, OVListColumnType type, OVWindow& window, unsigned char headers,
                   unsigned char visible)
    : OVList(window, 0), columnType_(type) {
  SetKindName("1dlist");
  // A virtual call made during construction runs this class's version, not an override in a
  // derived class.
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.platformFlag1 = headers;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetupNativeControl(&window, params);
  CreateCore();
  if (details::OVListCoreImp* core = GetCoreImplementation()) core->AppendColumn(1, 1);
  // Hiding waits until the control, core and column exist.
  if (!visible) Hide();
}

OV1DList::~OV1DList() = default;

void OV1DList::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateListControlImp(this));
}

void OV1DList::DeleteAllRows() {
  // GetRowText looks only in texts_, so entries left behind would still answer for deleted rows.
  texts_.clear();
  OVList::DeleteAllRows();
}

void OV1DList::SetRowText(const uint32_t& row, const std::string& text) {
  // Unknown rows are dropped, so texts_ holds entries for listed rows only, at most one for each.
  if (GetIndexOfRow(row) == 0) return;
  auto found = std::find_if(texts_.begin(), texts_.end(),
                            [row](const auto& entry) { return entry.first == row; });
  if (found == texts_.end())
    texts_.emplace_back(row, text);
  else
    found->second = text;
  if (details::OVListCoreImp* core = GetCoreImplementation()) core->SetText(row, text);
}

std::string OV1DList::GetRowText(uint32_t row) const {
  for (const auto& [id, text] : texts_)
    if (id == row) return text;
  return std::string();
}

}  // namespace Orvane
