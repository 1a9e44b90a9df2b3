// The link-parameter menu.
#include "lvlib/mainwindow/link_param_menu.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_link.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_type.h"
#include "nxlib/nodes/report.h"
#include "orvane/core/natural_order.h"

namespace {
// Builds the menu of a node-link parameter, shows it and turns the chosen identifier into an
// action or a node. The identifier is all that passes from the menu to the handler: fixed items
// have small numbers, a class to create is kApCreateClassBase plus its pool index, and a node to
// assign is kApNodeItemBase plus its slot in the table. The handler therefore needs the table
// filled by the builder and a pool with the same class order. It returns a node only for an
// assignment or a creation, and linking that node is left to the caller.
nxString Quoted(const nxString& text) { return "\"" + text + "\""; }

// The line stays visible to explain why there is nothing to choose. Being disabled matters for "No
// nodes available", whose identifier 0 is also that of "Go to".
apPopupMenuItem* AddDisabled(apPopupMenu& menu, int id, const nxString& text) {
  apPopupMenuItem* item = menu.AddItem(id, text);
  item->SetEnabled(false);
  return item;
}

// The project the node belongs to: its root, else the main window's.
apProject* ProjectOf(nxBase* node) {
  // A null node, or a root that is no apProject, makes the cast null and falls through to the main
  // window's project.
  if (auto* project = dynamic_cast<apProject*>(node ? node->Root() : nullptr)) return project;
  return LV2Core::Instance()->GetProject();
}

// Null for a null node, an empty path or a path that leads nowhere, so callers need one test only.
nxBase* Linked(nxBase* node, const nxString& path) {
  return node && path.Length() ? node->NodeByPath(path) : nullptr;
}

// The kinds that offer one class to create, and that class.
const char* SingleClassOf(unsigned int kind) {
  switch (kind) {
    case kNxNodeTypePlanet:
      return "planet";
    case kNxNodeTypeRenderLayer:
      return "render_layer";
    case kNxNodeTypeGroup:
      return "group";
    default:
      // Null tells the builder to offer a sub-menu of classes instead of a single item.
      return nullptr;
  }
}
}  // namespace

int apAppendAssignableNodeItems(nxBase* parent, const nxString& tag, apPopupMenu* menu,
                                std::vector<nxBase*>& table, int& counter) {
  // The items wait here until they are sorted, because they are appended to the menu in their
  // final order.
  std::vector<std::unique_ptr<apPopupMenuItem>> kept;
  int found = 0;
  for (int i = 0; parent && i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    if (!child) continue;
    if (child->IsTrue(tag)) {
      // The counter may start past the end of the table. The slots in between are then null, and
      // choosing one gives null.
      if (table.size() <= static_cast<size_t>(counter))
        table.resize(static_cast<size_t>(counter) + 1, nullptr);
      table[static_cast<size_t>(counter)] = child;
      kept.push_back(std::make_unique<apPopupMenuItem>(kApNodeItemBase + counter, child->Name()));
      ++counter;
      ++found;
    }
    // A tagged node with matches below it gets two entries, its own item and a sub-menu. The
    // trailing blank tells their texts apart, as in "Lamp" and "Lamp ".
    if (child->NumChildren() > 0) {
      auto group = std::make_unique<apPopupMenuItem>(kApCreateClassBase, child->Name() + " ");
      Orvane::OVBitmap icon;
      if (LV2IconManager::Instance()->GetIcon("viewnetwork", icon)) group->SetImage(icon);
      // The table and counter are shared by all levels, so numbers run on through the whole tree
      // and stay unique.
      const int below =
          apAppendAssignableNodeItems(child, tag, group->CreateSubMenu(), table, counter);
      // A branch without a match is dropped together with its sub-menu, so no empty sub-menus
      // appear.
      if (below > 0) {
        kept.push_back(std::move(group));
        found += below;
      }
    }
  }
  const Orvane::OVNaturalOrderSortCaseSpace_Less less;
  // Sorting moves the items but not their numbers, so each still points at its own table slot. A
  // Zinc found first keeps 16000 even when it is listed below a group whose Amber has 16001.
  std::stable_sort(kept.begin(), kept.end(), [&less](const auto& a, const auto& b) {
    return less(a->GetText(), b->GetText());
  });
  for (auto& item : kept) {
    // A null menu still gives the count and fills the table; only the items are thrown away.
    if (menu)
      menu->AppendItem(item.release());
    else
      item.reset();
  }
  return found;
}

void apBuildLinkParamMenu(apLinkParamMenu& out, nxBase* node, int param, const nxString& path,
                          unsigned int kind, const nxClassPool& pool) {
  apPopupMenu& menu = out.menu;
  const auto type = static_cast<nxNodeType>(kind);
  if (node) {
    const bool external = node->IsParamExternalLink(param);
    if (path.Length()) {
      // A path that leads nowhere gets one disabled line and no "Break connection" item, even if
      // the link is external.
      if (nxBase* linked = node->NodeByPath(path)) {
        menu.AddItem(kApLinkGoTo, "Go to " + Quoted(linked->Name()));
        if (external) menu.AddItem(kApLinkBreak, "Break connection with " + Quoted(linked->Name()));
      } else {
        AddDisabled(menu, kApLinkGoTo, "Cannot find " + Quoted(path));
      }
    } else {
      AddDisabled(menu, kApLinkGoTo, "Go to " + Quoted(""));
      if (external) AddDisabled(menu, kApLinkBreak, "Break connection with " + Quoted(""));
    }
    menu.AddSeparator();
  }

  const nxString kindName = nxStringFromNodeType(type);
  const nxString humanised = kindName.Humanized();
  apPopupMenu* assign = menu.AddSubMenu(kApLinkAssign, "Assign " + humanised);
  int found = 0;
  if (node) {
    int counter = 0;
    // The search starts at the root, so the whole project is offered, including the node itself if
    // it declares the tag.
    found = apAppendAssignableNodeItems(node->Root(), nxAssertStringFromNodeType(type), assign,
                                        out.table, counter);
  }
  if (found == 0) AddDisabled(*assign, 0, "No nodes available");

  if (const char* single = SingleClassOf(kind)) {
    int index = -1;
    // Without the class in the pool there is no create item at all.
    if (pool.FindClassIdFromClassName(index, single))
      menu.AddItem(kApCreateClassBase + index, "Create new " + humanised);
  } else {
    apPopupMenu* create = menu.AddSubMenu(kApLinkCreate, "Create new " + humanised);
    if (kind == kNxNodeTypeShader && gShaderMenu) {
      // A copy is appended, so the shared menu remains whole for its other uses. If it has not
      // been built, the list of classes below takes its place.
      create->AppendCopyOf(*gShaderMenu);
    } else if (kind == kNxNodeTypeHeightfield && gHeightfieldOperatorMenu) {
      create->AppendCopyOf(*gHeightfieldOperatorMenu);
    } else {
      // The slash closes the kind's name, so a type that only starts with the same letters does
      // not match. A kind without a name lists every class in the pool.
      const nxString prefix = kindName + "/";
      for (int i = 0; i < pool.NumClasses(); ++i)
        if (!kindName.Length() || pool.ClassType(i).BeginsWith(prefix.Str(), true))
          create->AddItem(kApCreateClassBase + i, pool.ClassDisplayName(i));
    }
  }
  menu.AddSeparator();
  menu.AddItem(kApLinkInsertClip, "Insert Clip File...");
}

nxBase* apHandleLinkParamChoice(int choice, const apLinkParamMenu& built, nxBase* node, int param,
                                const nxString& path, int createBeside, apNetworkView* view,
                                nxClassPool& pool) {
  // Node items have the highest numbers, so they are split off first. With bases of 1000 and
  // 16000, identifiers 1000 to 15999 are left for classes.
  if (choice >= kApNodeItemBase) {
    const auto k = static_cast<size_t>(choice - kApNodeItemBase);
    return k < built.table.size() ? built.table[k] : nullptr;
  }
  switch (choice) {
    case kApLinkGoTo:
      // The path is resolved again here, since the menu keeps only the text. If the node is gone
      // by now, nothing opens.
      if (nxBase* linked = Linked(node, path))
        // Over the window the view sits in: a secondary window's view names the main window
        // as the one it works for.
        if (apProject* project = ProjectOf(node))
          project->OpenParamView(linked, true, view ? view->GetOwningWindow() : nullptr);
      return nullptr;
    case kApLinkBreak: {
      if (!node || !node->IsParamExternalLink(param) || !view || !view->GetClient()) return nullptr;
      // k is the position of this parameter among the node's external links, counted from 0. If
      // parameters 2, 5 and 7 are external links, parameter 5 gives k = 1. The check above ensures
      // that param itself is counted, so k is at least 0.
      int k = -1;
      for (int i = 0; i <= param; ++i)
        if (node->IsParamExternalLink(i)) ++k;
      // A node without an item in this view keeps its link: the parameter is emptied only together
      // with the drawn connection.
      if (ngNode* item = view->FindNodeItem(node)) {
        view->GetClient()->ClearLinkTarget(ngLinkTarget(item, k));
        node->SetParam(param, nxString(""), nxWhoUserIndirect);
      }
      return nullptr;
    }
    case kApLinkAssign:
      nxInfoMsg(kApAssignHint);
      return nullptr;
    case kApLinkInsertClip:
      if (apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow())
        window->InsertClipFile(Linked(node, path), node, param);
      return nullptr;
    default:
      break;
  }
  // Negative numbers and unused small ones, such as that of the "Create new" sub-menu, end here.
  // So does a class chosen without a node, which leaves no place to create it.
  if (choice < kApCreateClassBase || !node) return nullptr;
  const int index = choice - kApCreateClassBase;
  if (index >= pool.NumClasses()) return nullptr;
  // A node without a parent, such as the root, takes the new node inside itself even when it was
  // asked for beside.
  nxBase* parent = createBeside && node->Parent() ? node->Parent() : node;
  nxBase* created = pool.CreateObject(pool.ClassName(index), parent, 1);
  if (!created) return nullptr;
  // The new node is set up before the lists and the network view hear of it.
  created->UserCreate(1);
  if (apProject* project = ProjectOf(node)) {
    project->AddProjectViewItem(created);
    project->AddNetworkViewNode(view, created, true, false, nullptr, nullptr, true, 0, -120, 0);
  }
  return created;
}

nxBase* apShowLinkParamMenu(nxBase* node, int param, const nxString& path, unsigned int kind,
                            int createBeside, Orvane::OVControl* control,
                            const Orvane::OVPoint* point, apNetworkView* view) {
  apLinkParamMenu built;
  // Both this call and the handler below use the default pool, so the class indexes in the menu
  // mean the same classes when one is chosen.
  apBuildLinkParamMenu(built, node, param, path, kind);
  // Nothing is shown without a control, so nothing was chosen: the 0 that Show answers then
  // must not read as "Go to".
  if (!control) return nullptr;
  const int choice = built.menu.Show(control, point);
  return apHandleLinkParamChoice(choice, built, node, param, path, createBeside, view);
}
