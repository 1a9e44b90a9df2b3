// apProject's side of clip files: where a clip goes in the active planet's chains, how its
// declared input and output are connected, its network group and the insertion prompt.
#include <utility>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "lvlib/undo/paste_undo_object.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/scene/shader.h"
#include "orvane/windows/message_box.h"

namespace {
// GetNewlyInsertedNodes passes over nodes whose names end in this, so they can't be found as a
// clip's declared input or output.
constexpr char kOldSuffix[] = "_TEMP_STRING_OLD_";
constexpr char kPlanetClass[] = "planet";
constexpr char kTerrainSetClass[] = "terrain_set";
constexpr char kShaderSetClass[] = "shader_set";
constexpr char kComputeTerrainClass[] = "compute_terrain";

constexpr char kPromptTitle[] = "Lumivale 4";
constexpr char kPromptStart[] = "This clip belongs to the ";
constexpr char kPromptMiddle[] = " category. ";
constexpr char kPromptEnd[] =
    " can automatically insert the clip into the appropriate part of the node network"
    " for this category. Would you like the clip automatically inserted?";
constexpr char kInsertButton[] = "Insert Clip";
constexpr char kAddButton[] = "Add Clip";

// The node a link parameter of node names, chained links followed; none without the parameter.
nxBase* Linked(const nxBase* node, const char* param) {
  int index = 0;
  nxFile link;
  // The tests run left to right: a null node stops here, and FindParam has to fill index before
  // GetParam reads with it.
  if (!node || !node->FindParam(index, param) || !node->GetParam(index, link, nullptr))
    return nullptr;
  return link.LinkedNode(true);
}

// Compares the registered class name exactly. A null node gives false, so lookups that may fail
// can be passed in unchecked.
bool IsClass(const nxBase* node, const char* className) {
  return node && node->RegisteredClassName() == nxString(className);
}

// The shader of the given class at or upstream of the active planet's surface shader.
nxShader* ActivePlanetSet(apProject& project, const char* setClass) {
  nxShader* surface = nullptr;
  // The call inside IsClass fills surface, so the test of surface has to stay to its right.
  if (!IsClass(project.PActiveShadableObject(&surface), kPlanetClass) || !surface) return nullptr;
  if (IsClass(surface, setClass)) return surface;
  return surface->FindNearestInputShaderByClass(nxString(setClass));
}
}  // namespace

// The out parameter is cleared first, so it never keeps a stale value on failure. The set can come
// back with a null terrain when its terrain_shader link is empty or names something that is not an
// nxShader.
nxShader* apProject::PActiveTerrainSet(nxShader** terrain) {
  if (terrain) *terrain = nullptr;
  nxShader* set = ActivePlanetSet(*this, kTerrainSetClass);
  if (set && terrain) *terrain = dynamic_cast<nxShader*>(Linked(set, "terrain_shader"));
  return set;
}

nxShader* apProject::PActiveShaderSet(nxShader** surface) {
  if (surface) *surface = nullptr;
  nxShader* set = ActivePlanetSet(*this, kShaderSetClass);
  if (set && surface) *surface = dynamic_cast<nxShader*>(Linked(set, "surface_shader"));
  return set;
}

// There is no fallback here: unless the active object is a planet with a linked atmosphere shader,
// the result is null and DoClipConnections has nothing to connect to.
nxBase* apProject::FindNodeForAtmosphereClipInsertion() {
  nxBase* object = PActiveShadableObject(nullptr);
  return IsClass(object, kPlanetClass) ? Linked(object, "atmosphere_shader") : nullptr;
}

// Prefers the shader linked from the planet's shader set. Otherwise it falls back to the surface
// shader of the active object, which need not be a planet.
nxBase* apProject::FindNodeForShaderClipInsertion() {
  nxShader* surface = nullptr;
  PActiveShaderSet(&surface);
  if (surface) return surface;
  PActiveShadableObject(&surface);
  return surface;
}

// Tries the terrain set's linked shader first, then the input of the nearest compute_terrain, then
// the surface shader itself.
nxBase* apProject::FindNodeForTerrainClipInsertion() {
  nxShader* terrain = nullptr;
  PActiveTerrainSet(&terrain);
  if (terrain) return terrain;
  nxShader* surface = nullptr;
  PActiveShadableObject(&surface);
  if (!surface) return nullptr;
  nxShader* compute = IsClass(surface, kComputeTerrainClass)
                          ? surface
                          : surface->FindNearestInputShaderByClass(nxString(kComputeTerrainClass));
  // The clip belongs upstream of the compute_terrain, so the insertion point is that node's input.
  // If a compute_terrain exists but has no input the result is null; the surface shader is used
  // only when there is no compute_terrain at all.
  return compute ? compute->InputShader() : surface;
}

// Walks the whole tree below the project and keys it by bare name, not by path. emplace keeps the
// first node met, so a later node with the same name elsewhere in the tree is not in the map.
apProject::NameNodeMap apProject::GetNewlyInsertedNodes() {
  NameNodeMap nodes;
  for (nxBase* node = NextInTree(); node; node = node->NextInTree())
    if (!node->Name().EndsWith(nxString(kOldSuffix), true)) nodes.emplace(node->Name(), node);
  return nodes;
}

// Uses find, not operator[], so that asking for an unknown name adds no null entry to the map.
nxBase* apProject::GetNodeFromNameNodeMap(NameNodeMap& nodes, const nxString& name) {
  const auto found = nodes.find(name);
  return found == nodes.end() ? nullptr : found->second;
}

// Works in two ways. With both after and an index, only that one input is fed by the clip's
// output. Otherwise the clip's output takes over every consumer of before. In both cases the
// clip's input then reads from before, if there is one. output is written only when the declared
// output node was found and used, so the caller must initialise it.
void apProject::DoClipConnections(apClipLibraryItemInfo& item, NameNodeMap& nodes, nxBase* before,
                                  nxBase* after, int index, nxBase*&, nxBase*& output,
                                  LV2PasteUndoObject* undo) {
  const nxString outputName = item.outputConnectionNode;
  const nxString inputName = item.inputConnectionNode;
  const nxString inputParam = item.inputConnectionParam;
  // The category decides only when the caller gave neither end. A given after with no before
  // therefore leaves the clip's input unconnected.
  if (!before && !after) {
    switch (item.category) {
      case kLibraryCategoryAtmosphere:
        before = FindNodeForAtmosphereClipInsertion();
        break;
      case kLibraryCategoryShaders:
        before = FindNodeForShaderClipInsertion();
        break;
      case kLibraryCategoryTerrains:
        before = FindNodeForTerrainClipInsertion();
        break;
      default:
        break;
    }
  }
  // Recorded before anything is re-pointed, while before still lists its old consumers; undo needs
  // these to put the links back.
  if (before && undo)
    for (int i = 0; i < before->NumOutputs(); ++i)
      undo->AddConnection(before, before->OutputNode(i), before->OutputParamIndex(i));

  if (index == -1 || !after) {
    nxBase* out = outputName.Length() ? GetNodeFromNameNodeMap(nodes, outputName) : nullptr;
    if (out && before && before->NumOutputs() > 0) {
      // The consumers are taken first: re-pointing them changes before's outputs.
      std::vector<std::pair<nxBase*, int>> consumers;
      for (int i = 0; i < before->NumOutputs(); ++i)
        consumers.emplace_back(before->OutputNode(i), before->OutputParamIndex(i));
      // The link text is made for each consumer: a terrain set beside the clip gets "Out", while
      // the explicit branch below writes the full path "/Out".
      for (const auto& [consumer, param] : consumers)
        if (consumer) consumer->SetParam(param, apLinkText(*consumer, *out), nxWhoSystem);
      output = out;
    }
  } else if (nxBase* out =
                 outputName.Length() ? GetNodeFromNameNodeMap(nodes, outputName) : nullptr) {
    after->SetParam(index, out->NameAndPath(), nxWhoSystem);
    output = out;
  }

  // Has to come after the consumers are moved. If In already read from before, it would count as
  // one of before's consumers and be pointed at Out, which itself reads from In, closing a loop.
  if (inputName.Length() && inputParam.Length() && before) {
    int param = 0;
    nxBase* in = GetNodeFromNameNodeMap(nodes, inputName);
    if (in && in->FindParam(param, inputParam.Str()))
      in->SetParam(param, before->NameAndPath(), nxWhoUserIndirect);
  }
}

// The clip joins before's group unless after sits in a different one. With before in A, an after
// in A or in no group gives A, and an after in B gives null. An ungrouped before gives null
// whatever after is.
nxBase* apProject::FindGroupForClipNodes(apClipLibraryItemInfo&, nxBase* before, nxBase* after) {
  nxBase* beforeGroup = before ? before->GuiGroupNode() : nullptr;
  nxBase* afterGroup = after ? after->GuiGroupNode() : nullptr;
  return (!afterGroup || afterGroup == beforeGroup) ? beforeGroup : nullptr;
}

// Returns 0 to insert and connect, 1 to add without connecting and 2 to do nothing.
int apProject::DoClipInsertionPrompt(nxString path, Orvane::OVWindow*) {
  apClipLibraryItemInfo item;
  apClipNonNodeReader().Read(path, item);
  // A clip without a category gets no box and the same answer as the insert button.
  if (item.category == kLibraryCategoryNone) return 0;
  const std::string text = std::string(kPromptStart) + apClipCategoryName(item.category).Str() +
                           kPromptMiddle + kPromptTitle + kPromptEnd;
  Orvane::OVMessageBox box(0, kPromptTitle, text, kInsertButton,
                           Orvane::OVMessageBox::kDefaultTextForButton, kAddButton, 1, 2);
  // The box numbers its buttons in the order given: 0 is insert, 2 is add. The middle button and
  // any other result count as doing nothing.
  switch (box.Show()) {
    case 0:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

// Returns whether to insert at all. connect is written only when the result is true, so it must
// not be read after false.
bool apProject::AskClipConnection(const nxString& path, Orvane::OVWindow* window,
                                  unsigned char& connect) {
  switch (DoClipInsertionPrompt(path, window)) {
    case 0:
      connect = 1;
      return true;
    case 1:
      connect = 0;
      return true;
    default:
      return false;
  }
}
