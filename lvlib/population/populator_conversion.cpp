// Upgrading an old population node to the current one.
#include "lvlib/population/populator_conversion.h"

#include <algorithm>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/network_writer.h"
#include "orvane/undo/undo_manager.h"

namespace {
constexpr char kOldClass[] = "populator_v3";
constexpr char kNewClass[] = "populator_v4";
constexpr char kOldNameSuffix[] = " (Pop v3)";
constexpr const char* kMovedLinks[] = {"object_maker", "terrain_shader", "planet", "density_shader",
                                       "clipping_camera"};
// The new node sits this far above the old one in the network.
constexpr double kNetworkOffset = 20.0;

void SendToCore(unsigned int id, void* data) { LV2SendMessageToCore(nullptr, id, data); }
}  // namespace

void apPopulatorConversionPreHook(const void*) {}
void apPopulatorConversionPostHook(const void*) {}

void apCopyPopulatorLink(const void*, nxBase* oldNode, nxBase* newNode, const nxString& name) {
  if (!oldNode || !newNode) return;
  nxBase* linked = oldNode->LinkedNode(name);
  if (!linked) return;
  nxBase* parent = linked->Parent();
  const bool beside = parent && (parent == newNode || parent == newNode->Parent());
  const nxString text = beside ? linked->Name() : linked->NameAndPath();
  newNode->SetParam(name.Str(), text, nxWhoSystem);
  oldNode->SetParam(name.Str(), nxString(), nxWhoSystem);
}

bool apConvertPopulatorV3ToV4(const void* context, nxBase* node) {
  if (!node || node->RegisteredClassName() != nxString(kOldClass)) return false;
  apProject* project = LV2Core::Instance()->GetProject();
  if (!project) return false;
  nxBase* parent = node->Parent();

  // The insertion is part of the upgrade, not an edit of its own.
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  const bool wasDisabled = undo->GetUndoDisabled();
  undo->SetUndoDisabled(1);
  nxString clip("<lumivale_clip>\n");
  clip += nxBaseXML::GetElement(*node, false, "\t", nullptr);
  clip += "</lumivale_clip>";
  clip.ReplaceInPlace(nxString(kOldClass), nxString(kNewClass), -1);
  std::vector<nxBase*> before;
  if (parent)
    for (int i = 0; i < parent->NumChildren(); ++i) before.push_back(parent->Child(i));
  std::vector<nxString> inserted;
  project->InsertClip(parent, clip.Str(), inserted);
  undo->SetUndoDisabled(wasDisabled ? 1 : 0);

  // InsertClip answers full paths, so the new node is found under any parent.
  nxBase* fresh = inserted.size() == 1 ? apFindNodeByPath(inserted.front()) : nullptr;
  if (!fresh || fresh == node) {
    // Whatever came in goes again: an enabled twin would double the population in renders.
    for (const nxString& path : inserted)
      if (nxBase* stray = apFindNodeByPath(path); stray && stray != node)
        project->RemoveNodeAndUpdate(stray, true, true, true, true);
    // Outside the open project the insertion reports nothing; its copy goes all the same.
    if (parent)
      for (int i = parent->NumChildren() - 1; i >= 0; --i)
        if (std::find(before.begin(), before.end(), parent->Child(i)) == before.end())
          parent->DestroyChild(i, true);
    SendToCore(kNetworkEndUpdateMessage, nullptr);
    SendToCore(kNetworkRedrawNowMessage, nullptr);
    return false;
  }

  const nxString name = node->Name();
  node->SetParam("name", name + kOldNameSuffix, nxWhoSystem);
  fresh->SetParam("name", name, nxWhoSystem);
  for (const char* link : kMovedLinks) apCopyPopulatorLink(context, node, fresh, nxString(link));
  if (nxBase* group = node->GuiGroupNode())
    fresh->SetParam("gui_group", group->Name(), nxWhoSystem);
  // Placed from the old node, not from where the insertion shifted the copy.
  nxVector position;
  node->GetParam("gui_node_pos", position, nxWhoSystem);
  position.y -= kNetworkOffset;
  fresh->SetParam("gui_node_pos", position, nxWhoSystem, true);
  SendToCore(kNodeGuiPositionChangedMessage, fresh);
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  return true;
}
