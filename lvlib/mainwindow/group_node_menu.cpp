// The global menu of the project's group nodes.
#include "lvlib/mainwindow/group_node_menu.h"

#include <algorithm>
#include <utility>

#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/natural_order.h"

// Lists the tagged nodes below a root twice: in a table in walk order and in a menu sorted by
// path. A menu id is 16000 plus the table position, so sorting the menu does not break the way
// back to the node. apBuildGroupNodeMenu does this for "is_group" and publishes the result in
// these globals, whose array pointers hold only until the next build.
apPopupMenu* gGroupNodeMenu = nullptr;
nxBase** gGroupNodeTable = nullptr;
uint8_t* gGroupNodeGlobalFlags = nullptr;
int32_t gGroupNodeCount = 0;

namespace {
constexpr size_t kGroupTableRoom = 1024;

// Storage behind the two global arrays.
std::vector<nxBase*>& GroupTable() {
  // Never deleted, so the global pointers into it stay good during shutdown.
  static auto* table = new std::vector<nxBase*>();
  return *table;
}
std::vector<uint8_t>& GroupFlags() {
  static auto* flags = new std::vector<uint8_t>();
  return *flags;
}

// Every child in order, and below each child its own children, matched or not.
void Walk(nxBase* parent, const nxString& tag, std::vector<std::pair<nxString, int>>& items,
          std::vector<nxBase*>& table, int& counter) {
  for (int i = 0; parent && i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    if (!child) continue;
    if (child->IsTrue(tag)) {
      // A counter that starts past the end leaves null entries before it.
      if (table.size() <= static_cast<size_t>(counter))
        table.resize(static_cast<size_t>(counter) + 1, nullptr);
      table[static_cast<size_t>(counter)] = child;
      items.emplace_back("\"" + child->NameAndPath() + "\"", kApNodeItemBase + counter);
      ++counter;
    }
    Walk(child, tag, items, table, counter);
  }
}
}  // namespace

void apAppendTaggedNodeItems(nxBase* parent, const nxString& tag, apPopupMenu* menu,
                             std::vector<nxBase*>& table, int& counter) {
  std::vector<std::pair<nxString, int>> items;
  Walk(parent, tag, items, table, counter);
  const Orvane::OVNaturalOrderSortCaseSpace_Less less;
  // Stable, so equal paths keep their walk order.
  std::stable_sort(items.begin(), items.end(),
                   [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
  // Without a menu, the table and counter are still filled.
  if (!menu) return;
  for (const auto& [text, id] : items) menu->AddItem(id, text);
}

void apBuildGroupNodeMenu(nxBase* root) {
  delete gGroupNodeMenu;
  gGroupNodeMenu = new apPopupMenu();
  std::vector<nxBase*> found;
  int counter = 0;
  apAppendTaggedNodeItems(root, "is_group", gGroupNodeMenu, found, counter);

  std::vector<nxBase*>& table = GroupTable();
  std::vector<uint8_t>& flags = GroupFlags();
  // The extra entry keeps a null after the last group: 1100 groups get 1101 entries.
  table.assign(std::max(kGroupTableRoom, found.size() + 1), nullptr);
  flags.assign(table.size(), 0);
  std::copy(found.begin(), found.end(), table.begin());
  for (size_t k = 0; k < found.size(); ++k) {
    unsigned char global = 0;
    int index = -1;
    // A group without the parameter counts as not global.
    if (found[k]->FindParam(index, "global_bookmark"))
      found[k]->GetParam(index, global, nxWhoSystem);
    flags[k] = global != 0 ? 1 : 0;
  }
  // Taken only now, since assign may have moved the storage.
  gGroupNodeTable = table.data();
  gGroupNodeGlobalFlags = flags.data();
  gGroupNodeCount = counter;
}
