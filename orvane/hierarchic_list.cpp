// The tree list: rows under parent rows, collapsing and revealing.
#include "orvane/hierarchic_list.h"

#include <algorithm>

#include "orvane/control_params.h"
#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Lays a tree over the flat list of the base class. The base holds the rows and their order, while
// maps here, keyed by row id, hold parent, node and collapsed flags, and the texts and colours of
// cells. Columns, texts and collapse changes are stored here first and then passed to the platform
// core if there is one, and the getters answer from the stored state. A column has to exist before
// AppendRowUnder will make a row. Revealing goes through the ordinary collapse setter, so
// listeners hear of each ancestor it opens.
OVHierarchicList::OVHierarchicList(const OVRect& bounds, OVWindow& window,
                                   unsigned char hasColumnHeaders, unsigned char visible)
    : OVList(window, 0), hasColumnHeaders_(hasColumnHeaders) {
  SetKindName("hierarchicList");
  // During construction this virtual call reaches this class's version, even if a derived class
  // overrides it.
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.platformFlag1 = 1;
  params.platformFlag2 = 1;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetupNativeControl(&window, params);
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  CreateCore(factory ? factory->CreateHierarchicListCoreImp(this) : nullptr);
  if (!visible) Hide();
  TrackMouseEnterExit(1);
}

OVHierarchicList::~OVHierarchicList() = default;

void OVHierarchicList::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateHierarchicListControlImp(this));
}

// Columns and their ids survive; only what is keyed by row is dropped along with the rows.
void OVHierarchicList::DeleteAllRows() {
  tree_.clear();
  texts_.clear();
  textColours_.clear();
  OVList::DeleteAllRows();
}

uint32_t OVHierarchicList::AppendColumn(OVListColumnType type, int32_t width) {
  // Ids count up from 1, so 0 is not handed out as a column id. The core also receives the
  // position, which is 1 for the first column because the size is read after the push.
  const uint32_t id = nextColumn_++;
  columns_.push_back({id, type, width, false});
  if (details::OVListCoreImp* core = GetCoreImplementation())
    core->AppendColumn(id, static_cast<uint32_t>(columns_.size()));
  return id;
}

void OVHierarchicList::SetColumnIsResizeable(uint32_t column, unsigned char resizeable) {
  for (Column& c : columns_)
    if (c.id == column) c.resizeable = resizeable != 0;
  if (details::OVListCoreImp* core = GetCoreImplementation())
    core->SetColumnIsResizeable(column, resizeable != 0);
}

bool OVHierarchicList::GetColumnIsResizeable(uint32_t column) const {
  for (const Column& c : columns_)
    if (c.id == column) return c.resizeable;
  return false;
}

int32_t OVHierarchicList::GetColumnWidth(uint32_t column) const {
  for (const Column& c : columns_)
    if (c.id == column) return c.width;
  return 0;
}

void OVHierarchicList::SetCellText(const uint32_t& column, const uint32_t& row,
                                   const std::string& text) {
  // Index 0 means the list does not hold the row, so no text is stored for it.
  if (GetIndexOfRow(row) == 0) return;
  texts_[{column, row}] = text;
  if (details::OVListCoreImp* core = GetCoreImplementation()) core->SetText(row, text);
}

std::string OVHierarchicList::GetCellText(const uint32_t& column, const uint32_t& row) const {
  auto found = texts_.find({column, row});
  return found == texts_.end() ? std::string() : found->second;
}

void OVHierarchicList::SetCellTextColour(const uint32_t& column, const uint32_t& row,
                                         const OVColour& colour) {
  if (GetIndexOfRow(row) != 0) textColours_[{column, row}] = colour;
}

OVColour OVHierarchicList::GetCellTextColour(const uint32_t& column, const uint32_t& row) const {
  auto found = textColours_.find({column, row});
  if (found != textColours_.end()) return found->second;
  OVColour black;
  black.alpha = 255;
  return black;
}

// Null means the row is missing. A row that exists without an entry, such as one made by AppendRow
// directly, reads as the shared default: top level, no node, collapsed. Reading this way adds
// nothing to tree_.
const OVHierarchicList::Tree* OVHierarchicList::FindTree(uint32_t row) const {
  static const Tree kTopLevel;
  if (GetIndexOfRow(row) == 0) return nullptr;
  auto found = tree_.find(row);
  return found == tree_.end() ? &kTopLevel : &found->second;
}

uint32_t OVHierarchicList::AppendRowUnder(uint32_t parent) {
  if (columns_.empty()) return 0;
  const uint32_t row = AppendRow();
  tree_[row].parent = parent;
  // The parent starts collapsed by default, so its first child stays hidden until the parent is
  // expanded.
  if (parent != 0) SetRowNodeState(parent, 1);
  if (details::OVListCoreImp* core = GetCoreImplementation()) {
    core->AppendRow(row, parent);
    core->ListDisplayStateChanged();
  }
  return row;
}

uint32_t OVHierarchicList::GetRowParent(uint32_t row) const {
  const Tree* t = FindTree(row);
  return t ? t->parent : 0;
}

uint8_t OVHierarchicList::GetRowNodeState(uint32_t row) const {
  const Tree* t = FindTree(row);
  return t ? t->node : 0;
}

void OVHierarchicList::SetRowNodeState(uint32_t row, unsigned char node) {
  // Without this check tree_[row] would create an entry for a row that is not in the list.
  if (GetIndexOfRow(row) == 0) return;
  tree_[row].node = node ? 1 : 0;
  UpdateListDisplayState();
}

uint8_t OVHierarchicList::GetRowNodeCollapsedState(uint32_t row) const {
  const Tree* t = FindTree(row);
  return t ? t->collapsed : 0;
}

void OVHierarchicList::SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed,
                                                unsigned char) {
  if (GetIndexOfRow(row) == 0) return;
  // Read before the write below, through the getter, so a row without an entry counts as already
  // collapsed and collapsing it sends no message. The core is told even when the state stays the
  // same.
  const uint8_t old = GetRowNodeCollapsedState(row);
  tree_[row].collapsed = collapsed ? 1 : 0;
  if (details::OVListCoreImp* core = GetCoreImplementation()) {
    core->SetRowNodeCollapsedState(row, collapsed != 0);
    core->ListDisplayStateChanged();
  }
  if ((collapsed ? 1 : 0) == old) return;
  // The message carries a pointer to this local, so the data is valid only until this function
  // returns.
  uint32_t id = row;
  SendAMessage(collapsed ? kOVListRowCollapsedMessage : kOVListRowExpandedMessage, &id);
}

void OVHierarchicList::RevealRow(uint32_t row, const unsigned char& position) {
  // Starts at the parent, so the row's own collapsed state is left alone. Ancestors open from the
  // nearest outwards, and the walk ends at parent 0, which a missing row also yields.
  for (uint32_t a = GetRowParent(row); a != 0; a = GetRowParent(a))
    SetRowNodeCollapsedState(a, 0, 0);
  ScrollToRow(row, position);
}

uint32_t OVHierarchicList::GetRowIndentLevel(const uint32_t& row) const {
  uint32_t level = 0;
  // A top-level row has level 0, its grandchild level 2.
  for (uint32_t a = GetRowParent(row); a != 0; a = GetRowParent(a)) ++level;
  return level;
}

OV1DHierarchicList::OV1DHierarchicList(const OVRect& bounds, OVListColumnType type,
                                       OVWindow& window, unsigned char hasColumnHeaders,
                                       unsigned char visible)
    : OVHierarchicList(bounds, window, hasColumnHeaders, visible),
      columnId_(AppendColumn(type, -1)) {}

OV1DHierarchicList::~OV1DHierarchicList() = default;

}  // namespace Orvane
