// The remote-control method set: the project, its node tree, the network view's selection and
// the main window's external menus, all through text handles.
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/remote/rpc_handles.h"
#include "lvlib/remote/rpc_server.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

const std::string kNoHandle = "0";

std::string Text(const nxString& text) { return std::string(text.Str()); }

// Project methods always act on the window's project of the moment.
class apRpcMethodSet {
 public:
  explicit apRpcMethodSet(apApplicationWindow* window) : window(window) {}

  apProject* Project() const { return window ? window->GetProject() : nullptr; }
  apNetworkView* View() const { return window ? window->GetNetworkView() : nullptr; }
  nxBase* Node(const std::string& handle) const { return apRpcNodeFromHandle(Project(), handle); }
  static std::string Handle(const nxBase* node) {
    return node ? apRpcNodeHandleText(node) : kNoHandle;
  }
  static std::vector<std::string> Handles(const std::vector<nxBase*>& nodes) {
    std::vector<std::string> handles;
    handles.reserve(nodes.size());
    for (const nxBase* node : nodes) handles.push_back(Handle(node));
    return handles;
  }

  // The index of the node's parameter of that name; false for no node or no such parameter.
  static bool FindParam(nxBase* node, const std::string& name, int& index) {
    return node != nullptr && !name.empty() && node->FindParam(index, name.c_str());
  }

  bool InsertClipFile(const std::string& path) const {
    apProject* project = Project();
    if (!project) return false;
    const unsigned char connect = 0;
    return project->InsertClipFile(project, nxString(path), connect, nullptr, nullptr, -1) != 0;
  }
  bool InsertClipFileAfter(const std::string& path, const std::string& handle) const {
    nxBase* node = Node(handle);
    if (!node || !node->Parent()) return false;
    const unsigned char connect = 1;
    // The clip reads from the node and takes over its consumers.
    return Project()->InsertClipFile(node->Parent(), nxString(path), connect, node, nullptr, -1) !=
           0;
  }
  bool InsertClipFileBefore(const std::string& path, const std::string& handle,
                            const std::string& input) const {
    nxBase* node = Node(handle);
    int index = 0;
    if (!FindParam(node, input, index)) return false;
    nxBase* upstream = node->LinkedNode(nxString(input));
    if (!node->Parent()) return false;
    const unsigned char connect = 1;
    // The clip reads from what fed that input and feeds the input itself.
    return Project()->InsertClipFile(node->Parent(), nxString(path), connect, upstream, node,
                                     index) != 0;
  }

  std::string CreateChild(const std::string& parentHandle, const std::string& className) const {
    nxBase* parent = Node(parentHandle);
    if (!parent || className.empty()) return kNoHandle;
    nxBase* child = parent->CreateChild(nxString(className));
    if (!child) return kNoHandle;
    apProject* project = Project();
    project->AddProjectViewItem(child);
    project->AddNetworkViewNode(child, true, false, nullptr, nullptr, true, 0, -120, 0);
    return Handle(child);
  }

  // Each handle is read when its turn comes: deleting a node ends its children's handles too.
  void Delete(const std::vector<std::string>& handles) const {
    for (const std::string& handle : handles) {
      nxBase* node = Node(handle);
      apProject* project = Project();
      // The root is the project itself: it has no parent to leave and is never removed.
      if (!node || node == project) continue;
      project->RemoveNodeAndUpdate(node, true, true, false, true);
    }
  }

  std::vector<std::string> Children(const std::string& handle, const std::string* className) const {
    std::vector<std::string> handles;
    nxBase* node = Node(handle);
    if (!node) return handles;
    for (int i = 0; i < node->NumChildren(); ++i) {
      nxBase* child = node->Child(i);
      if (className && (!child || Text(child->RegisteredClassName()) != *className)) continue;
      handles.push_back(Handle(child));
    }
    return handles;
  }

  std::vector<std::string> ParamNames(const std::string& handle) const {
    std::vector<std::string> names;
    nxBase* node = Node(handle);
    if (!node) return names;
    for (int i = 0; i < node->NumParams(); ++i) {
      std::string name = Text(node->ParamName(i));
      if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
  }

  std::string GetParamAsString(const std::string& handle, const std::string& name) const {
    nxBase* node = Node(handle);
    int index = 0;
    if (!FindParam(node, name, index)) return std::string();
    nxString text;
    if (!node->GetStringFromParam(index, text, nxWhoUserIndirect)) return std::string();
    return Text(text);
  }

  void SetParamFromString(const std::string& handle, const std::string& name,
                          const std::string& text) const {
    nxBase* node = Node(handle);
    int index = 0;
    if (!FindParam(node, name, index)) return;
    // An unreadable text is reported by the node and leaves the value as it was.
    node->SetParamFromString(index, nxString(text), nxWhoUserIndirect);
  }

  void ToggleEnable(const std::string& handle) const {
    nxBase* node = Node(handle);
    int index = 0;
    if (!FindParam(node, "enable", index) || node->ParamType(index) != kNxParamBool) return;
    unsigned char enabled = 0;
    if (!node->GetParam(index, enabled, nxWhoUserIndirect)) return;
    const unsigned char toggled = enabled ? 0 : 1;
    node->SetParam(index, toggled, nxWhoUserIndirect, true);
  }

  // Handles that name no node are passed over, and so are nodes the view does not show.
  void SelectMore(const std::vector<std::string>& handles) const {
    apNetworkView* view = View();
    if (!view) return;
    std::vector<nxBase*> nodes;
    for (const std::string& handle : handles)
      if (nxBase* node = Node(handle)) nodes.push_back(node);
    view->SelectNodes(nodes, true);
  }

  std::string CreateMenu(const std::string& windowHandle, const std::string& title) const {
    if (!window || apRpcHandleNumber(windowHandle) != apRpcHandleNumber(apRpcHandleText(window)))
      return kNoHandle;
    Orvane::OVMenu* menu = window->CreateExternalMenu(title);
    return menu ? apRpcHandleText(menu) : kNoHandle;
  }

  // Only menus the window made for remote clients count; the number is compared with them,
  // never followed.
  Orvane::OVMenu* Menu(const std::string& handle) const {
    const unsigned long number = apRpcHandleNumber(handle);
    if (!window || number == 0) return nullptr;
    for (Orvane::OVMenu* menu : window->ExternalMenus()) {
      if (apRpcHandleNumber(apRpcHandleText(menu)) == number) return menu;
    }
    return nullptr;
  }

  void CreateExtRunItem(const std::string& menuHandle, const std::string& text,
                        const std::string& command) const {
    Orvane::OVMenu* menu = Menu(menuHandle);
    if (!menu) return;
    // The command text is only kept with the item: nothing hands it to a shell or starts a
    // program, so a client cannot run anything through the menu.
    window->AppendExternalRunItem(menu, text, [command]() { (void)command; });
  }

  apApplicationWindow* window;
};

}  // namespace

void apRpcServer::RegisterMethods(apApplicationWindow* window) {
  const apRpcMethodSet set(window);
  apRpcMethodTable& table = Methods();

  table.AddMethod("project_filepath", [set]() {
    apProject* project = set.Project();
    return project ? Text(project->Filename()) : std::string();
  });
  table.AddMethod("root", [set]() { return apRpcMethodSet::Handle(set.Project()); });
  table.AddMethod("node_by_path", [set](const std::string& path) {
    apProject* project = set.Project();
    if (!project || path.empty()) return kNoHandle;
    return apRpcMethodSet::Handle(project->NodeByPath(nxString(path)));
  });
  table.AddMethod("new_project", [set]() {
    if (set.window) set.window->NewProject();
  });
  table.AddMethod("open_project", [set](const std::string& path) {
    return set.window != nullptr && set.window->OpenProjectFile(nxString(path));
  });
  table.AddMethod("save_project", [set](const std::string& path) {
    apProject* project = set.Project();
    return project != nullptr && project->SaveFile(nxString(path)) != 0;
  });
  table.AddMethod("insert_clip_file",
                  [set](const std::string& path) { return set.InsertClipFile(path); });
  table.AddMethod("insert_clip_file_after",
                  [set](const std::string& path, const std::string& node) {
                    return set.InsertClipFileAfter(path, node);
                  });
  table.AddMethod("insert_clip_file_before", [set](const std::string& path, const std::string& node,
                                                   const std::string& input) {
    return set.InsertClipFileBefore(path, node, input);
  });
  table.AddMethod("create_child", [set](const std::string& parent, const std::string& className) {
    return set.CreateChild(parent, className);
  });
  table.AddMethod("delete", [set](const apRpcTexts& handles) { set.Delete(handles); });
  table.AddMethod("parent", [set](const std::string& handle) {
    nxBase* node = set.Node(handle);
    return apRpcMethodSet::Handle(node ? node->Parent() : nullptr);
  });
  table.AddMethod("children",
                  [set](const std::string& handle) { return set.Children(handle, nullptr); });
  table.AddMethod("children_filtered_by_class",
                  [set](const std::string& handle, const std::string& className) {
                    return set.Children(handle, &className);
                  });
  table.AddMethod("param_names",
                  [set](const std::string& handle) { return set.ParamNames(handle); });
  table.AddMethod("name", [set](const std::string& handle) {
    nxBase* node = set.Node(handle);
    return node ? Text(node->Name()) : std::string();
  });
  auto nameAndPath = [set](const std::string& handle) {
    nxBase* node = set.Node(handle);
    return node ? Text(node->NameAndPath()) : std::string();
  };
  table.AddMethod("name_and_path", nameAndPath);
  table.AddMethod("path", nameAndPath);
  table.AddMethod("parent_path", [set](const std::string& handle) {
    nxBase* node = set.Node(handle);
    return node ? Text(node->ParentPath()) : std::string();
  });
  table.AddMethod("get_param_as_string", [set](const std::string& handle, const std::string& name) {
    return set.GetParamAsString(handle, name);
  });
  table.AddMethod("set_param_from_string",
                  [set](const std::string& handle, const std::string& name,
                        const std::string& text) { set.SetParamFromString(handle, name, text); });
  table.AddMethod("toggle_enable_node",
                  [set](const std::string& handle) { set.ToggleEnable(handle); });

  // Without a network view there is no selection to read or change: these answer empty and
  // do nothing.
  table.AddMethod("current_selection", [set]() {
    apNetworkView* view = set.View();
    return view ? apRpcMethodSet::Handles(view->GetSelectedNodes()) : apRpcTexts();
  });
  table.AddMethod("select_none", [set]() {
    if (apNetworkView* view = set.View()) view->SelectNone();
  });
  auto selectMore = [set](const apRpcTexts& handles) { set.SelectMore(handles); };
  table.AddMethod("select_more", selectMore);
  table.AddMethod("select_one_more",
                  [set](const std::string& handle) { set.SelectMore(apRpcTexts{handle}); });
  table.AddMethod("select_more_as_array", selectMore);

  table.AddMethod("application_window",
                  [set]() { return set.window ? apRpcHandleText(set.window) : kNoHandle; });
  table.AddMethod("ApplicationWindow.create_menu",
                  [set](const std::string& windowHandle, const std::string& title) {
                    return set.CreateMenu(windowHandle, title);
                  });
  table.AddMethod("Menu.create_ext_run_item",
                  [set](const std::string& menu, const std::string& text,
                        const std::string& command) { set.CreateExtRunItem(menu, text, command); });

  // During a render these wait for the end of a frame (the selection and the menus are the
  // window's, not the tree's).
  for (const char* name :
       {"save_project", "insert_clip_file", "insert_clip_file_after", "insert_clip_file_before",
        "create_child", "set_param_from_string", "toggle_enable_node"})
    SetTreeUse(name, TreeUse::kChanges);
  SetTreeUse("delete", TreeUse::kRemovesNodes);
  SetTreeUse("new_project", TreeUse::kReplacesProject);
  SetTreeUse("open_project", TreeUse::kReplacesProject);
}
