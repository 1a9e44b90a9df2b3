// Fuzz target: one remote-control request text against the real method set on a main window
// with a small project, so forged, stale and malformed handles reach every node method. "$R",
// "$A" and "$C" in the text become the handles of the root and of two live nodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/remote/rpc_handles.h"
#include "lvlib/remote/rpc_request.h"
#include "lvlib/remote/rpc_server.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/graphics/rect.h"

namespace {

constexpr char kNodeClass[] = "rpc_fuzz_node";

class FuzzNode : public nxBase {
 public:
  FuzzNode() {
    Param(enable, "enable", static_cast<unsigned char>(1));
    Param(size, "size", 1.0);
    Param(label, "label", nxString());
  }
  unsigned char enable = 1;
  double size = 1.0;
  nxString label;
};

struct World {
  World() {
    nxClasses.AddClass(
        "object", kNodeClass, [] { return static_cast<nxBase*>(new FuzzNode()); },
        [](nxBase* node) { delete node; }, nxString());
    Orvane::OVRect bounds;
    window = new apApplicationWindow(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    window->Create();
    server.RegisterMethods(window);
    // Files are no part of this target: a fuzzed path must not write or read the disk.
    server.AddMethod("open_project", [](const std::string&) { return false; });
    server.AddMethod("save_project", [](const std::string&) { return false; });
    server.AddMethod("insert_clip_file", [](const std::string&) { return false; });
    server.AddMethod("insert_clip_file_after",
                     [](const std::string&, const std::string&) { return false; });
    server.AddMethod("insert_clip_file_before", [](const std::string&, const std::string&,
                                                   const std::string&) { return false; });
  }
  // A node "A" with a child "C" below the root, made again when a request removed them.
  void Refill() {
    apProject* project = window->GetProject();
    nxBase* a = project->NodeByPath("/A");
    if (!a) {
      a = project->CreateChildLean(kNodeClass);
      if (!a)
        a = project;
      else
        a->SetName("A");
    }
    nxBase* c = a == project ? nullptr : a->Child(nxString("C"));
    if (!c && a != project) {
      c = a->CreateChildLean(kNodeClass);
      if (c) c->SetName("C");
    }
    handles[0] = apRpcNodeHandleText(project);
    handles[1] = apRpcNodeHandleText(a);
    handles[2] = apRpcNodeHandleText(c);
  }

  apApplicationWindow* window = nullptr;  // lives until the process ends
  apRpcServer server{0, "127.0.0.1"};
  std::string handles[3];
};

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  world->Refill();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.size() > kRpcMaxRequestLength) return 0;
  ReplaceAll(text, "$R", world->handles[0]);
  ReplaceAll(text, "$A", world->handles[1]);
  ReplaceAll(text, "$C", world->handles[2]);
  const std::string reply = apRpcReplyText(world->server.Methods(), text);
  if (reply.rfind("{\"error\":{\"code\":-32", 0) != 0 &&
      reply.rfind("{\"jsonrpc\":\"2.0\",\"result\":", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
