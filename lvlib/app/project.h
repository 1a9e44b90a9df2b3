// apProject: the open project, root of the node tree: its files with the preview element, its
// project-wide parameters, the unsaved-changes flag, the render-node selection and the change
// notices it turns into application messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

namespace Orvane {
class OVFile;
class OVMessenger;
class OVMessage;
class OVWindow;
}  // namespace Orvane
class apAnimationController;
class apApplicationWindow;
class apClipLibraryItemInfo;
class apNetworkView;
class apProjectAssetCollector;
class apRenderedImageSet;
class apSeeView;
class apRenderViewManip;
class LV2PasteUndoObject;
class nxBImage;
class nxShader;

// The network view's add-node record (message kNetworkNodeAddedMessage).
struct apNetworkNodeAddedRecord {
  apNetworkView* view = nullptr;  // none: the main window's view
  unsigned char firstView = 1;    // the first view that handles the record clears it
  nxBase* node = nullptr;
  unsigned char flagA = 0;
  unsigned char flagB = 0;
  nxBase* related = nullptr;
  nxBase* reference = nullptr;  // when given, the node is placed relative to it
  unsigned char placeNearReference = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t offsetZ = 0;
};

// The record of kNodeMovedInChainMessage: the chain Q, I, node became Q, node, I.
struct apNodeMovedInChainRecord {
  unsigned char flag = 0;
  nxBase* newInput = nullptr;     // Q, may be none
  nxBase* formerInput = nullptr;  // I
  nxBase* node = nullptr;
};

// How a link parameter of linker names target: the name alone between a parent and its child
// or between siblings, the full path otherwise.
nxString apLinkText(const nxBase& linker, const nxBase& target);

// What saving writes into the project file.
inline constexpr char kApProductName[] = "Lumivale 4";
inline constexpr char kApProductVersion[] = "4.8.64.0";
inline constexpr char kApProjectExtension[] = ".lvd";

class apProject : public nxBase {
 public:
  apProject();
  ~apProject() override;

  // Binds the project to its main window and gives it a new animation controller, which takes
  // the project's frames and which the project follows; always 1. With a window the hub hears
  // kProjectInitialisedMessage with a pointer to the controller's shared reference.
  int InitProject(apApplicationWindow* window);
  // The shared reference the animation panes copy; empty before InitProject.
  const std::shared_ptr<apAnimationController>& GetAnimationController() const {
    return animationController_;
  }
  // The window is going away while the project lives on: nothing may reach it from now on.
  void ForgetWindow() { window_ = nullptr; }
  apApplicationWindow* Window() const { return window_; }
  // Opens the project named on the command line, else the start-up project of the preferences
  // (as an untitled project). A named project that cannot be opened leaves an empty project and
  // NamedProjectFailed() set. Always true.
  bool OnFirstCreate() override;
  bool NamedProjectFailed() const { return namedProjectFailed_; }

  // 1 when the whole file was read; an empty path changes nothing and answers 0.
  int OpenFile(const nxString& path);
  // Writes the project to path (".lvd" appended unless it ends so in any case) through a
  // temporary file: a failed save keeps the old file and answers 0.
  int SaveFile(const nxString& path);
  void SetFilename(const nxString& path);
  // Follows the project file moved outside the program: its new folder becomes the project's
  // content path and its new path the file name; a path that cannot be had keeps the old one
  // and says so.
  void ProjectFileChangedLocationExternally(Orvane::OVFile& file);
  nxString Filename() const { return filename; }
  // The file the project is saved to: path with the project extension.
  static nxString SaveTarget(const nxString& path);
  // The backup copy's name beside the project file.
  static nxString BackupName(const nxString& fileName);

  int IsModified() const { return modified_; }
  void SetIsModified(int modified);
  void HandleUndoStateChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // The animation controller's frames; the root parameters' before InitProject.
  double CurrentFrame() const;
  double StartFrame() const;
  double EndFrame() const;
  // Through the animation controller, whose broadcast writes the root parameter and so sets
  // every animated parameter at the new frame. Before InitProject the parameter is set.
  void SetCurrentFrame(double frame);
  void SetStartFrame(double frame);
  void SetEndFrame(double frame);
  // The controller's frame broadcasts: each writes its root parameter (forced, as the
  // system) unless the project is itself handing that parameter's value to the controller.
  void HandleAnimationControllerFrameChanged();
  void HandleAnimationControllerStartFrameChanged();
  void HandleAnimationControllerEndFrameChanged();

  // The render node selection. The active render node is kept by the main window; none
  // without one.
  nxBase* PActiveRenderNode() const;
  void SetActiveRenderNode(nxBase* renderNode);
  nxBase* PMasterRenderNode() const { return masterRenderNode_; }
  void SetMasterRenderNode(nxBase* renderNode);
  // The child named by the active render node's "camera"; none without an active render node.
  nxBase* PActiveCameraNode() const;

  // What -r does: hands the command-line output names to the active render node, starts it on
  // the frame list or the current frame and, in hide mode, drives it until the render is over.
  // 0 (nothing rendered) without an active render node that can render, or when the start
  // left the node not rendering; else 1.
  int StartRenderFromCommandLine();

  // The rendered images of the project; the first bundle is the current render's.
  apRenderedImageSet& RenderedImageSet() { return *renderedImages_; }
  // The render view: one given with SetRenderView (a tool's or a test's own), else the main
  // window's; none without either, and none in hide mode. Not owned.
  apRenderViewManip* PRenderView() const;
  void SetRenderView(apRenderViewManip* view) { renderView_ = view; }
  // Creates and shows the main window's render view; nothing without a window or in hide mode.
  void OpenRenderView();
  // The main window's docked 3D preview; none without a window.
  apSeeView* PSeeView() const;
  // Creates and shows the docked 3D preview through the main window; nothing without a window.
  void OpenSeeView();
  // Opens node's parameter view through the main window; nothing without a window.
  void OpenParamView(nxBase* node, bool floating, Orvane::OVWindow* view);

  // The node whose shading is being edited (a planet, say), kept by the main window; none
  // without a window, surface then untouched. With surface given, it becomes the shader the
  // object's "surface_shader" links to (links followed), or none.
  nxBase* PActiveShadableObject(nxShader** surface);
  // Nothing without a main window.
  void SetActiveShadableObject(nxBase* node);
  // Shows a heightfield node in the main window's node preview; nothing without a window.
  void OpenHfView(nxBase* node);

  // Around any paste of nodes into the tree: PreNodePaste marks every existing node's name,
  // PostNodePaste gives the new nodes unique names, keeps only their links among themselves,
  // shifts their network positions, appends their full paths to names and tells the core.
  // Nothing else may run in between. With report, progress "Inserting nodes..." is shown.
  void PreNodePaste(unsigned int& id, bool report);
  void PostNodePaste(std::vector<nxString>& names, unsigned int& id, bool report);

  // Inserts clip text under parent (none: the project) as one "Insert Clip File" undo entry
  // unless an operation is already being recorded; names receives the inserted nodes' full
  // paths. The reader's result, 0 for no text.
  int InsertClip(nxBase* parent, const char* text, std::vector<nxString>& names);
  // Reads clip text back under parent without renaming or recording undo; the reader's result,
  // 0 for no text.
  int InsertClipDataForUndo(nxBase* parent, const char* text);

  // The inserted nodes by the names they were read with; of equal names the first wins.
  using NameNodeMap = std::map<nxString, nxBase*>;
  // Inserts a clip file under parent (none: the project) as one "Insert Clip File" undo entry.
  // With connect 1 the clip's declared output takes over the consumers of before (or feeds
  // after's link parameter at index, -1 for none) and its input reads from before; with
  // neither given, atmosphere, shader and terrain clips find their place themselves. 1 when
  // the nodes were read; a clip that cannot be read leaves the project as it was.
  int InsertClipFile(nxBase* parent, const nxString& path, const unsigned char& connect,
                     nxBase* before, nxBase* after, int index);
  // 0 insert and connect, 1 insert without connecting, 2 do not insert.
  int DoClipInsertionPrompt(nxString path, Orvane::OVWindow* window);
  // Asks as DoClipInsertionPrompt does and sets connect for InsertClipFile; false when the
  // user chose not to insert.
  bool AskClipConnection(const nxString& path, Orvane::OVWindow* window, unsigned char& connect);
  NameNodeMap GetNewlyInsertedNodes();
  void DoClipConnections(apClipLibraryItemInfo& item, NameNodeMap& nodes, nxBase* before,
                         nxBase* after, int index, nxBase*& input, nxBase*& output,
                         LV2PasteUndoObject* undo);
  // The network group of before, unless after is in another one.
  nxBase* FindGroupForClipNodes(apClipLibraryItemInfo& item, nxBase* before, nxBase* after);
  static nxBase* GetNodeFromNameNodeMap(NameNodeMap& nodes, const nxString& name);
  // Where atmosphere, shader and terrain clips go in the active shadable object's chains.
  nxBase* FindNodeForAtmosphereClipInsertion();
  nxBase* FindNodeForShaderClipInsertion();
  nxBase* FindNodeForTerrainClipInsertion();
  // The "terrain_set" (or "shader_set") at or upstream of the active planet's surface shader,
  // with, when asked, the shader its "terrain_shader" (or "surface_shader") links to.
  nxShader* PActiveTerrainSet(nxShader** terrain);
  nxShader* PActiveShaderSet(nxShader** surface);

  // The height of point above the displaced surface of the nearest planet (spherical when the
  // planet has no surface shader); that planet, or none with height 0.
  nxBase* HeightAboveClosestPlanet(double& height, nxVector point);
  // False without a planet; else surface is point moved down the y axis by its height.
  bool GetClosestPlanetPointFromPoint(const nxVector& point, nxVector& surface);

  // Chains of shaders or heightfield operators run through "input_node". Puts node right
  // after previous (consumers move to node) when both are of one kind; the network group is
  // copied in every case.
  void InsertNodeIntoChain(nxBase* node, nxBase* previous);
  // Swaps node with the node it reads from; 1 when moved.
  int MoveNodeUpInChain(nxBase* node);
  // Removes node and its children from the tree and the views, holding the update
  // suppression count for the whole removal; 1 when removed.
  int RemoveNodeAndUpdate(nxBase* node, bool fromProjectViews, bool fromNetworkView, bool,
                          bool announce);
  // The user deletes one node: recorded for undo when it was removed.
  void UserDeleteSingleNode(nxBase* node, bool fromProjectViews, bool fromNetworkView, bool c,
                            bool announce);
  void AddNetworkViewNode(nxBase* node, bool a, bool b, nxBase* related, nxBase* reference,
                          bool place, int x, int y, int z);
  void AddNetworkViewNode(apNetworkView* view, nxBase* node, bool a, bool b, nxBase* related,
                          nxBase* reference, bool place, int x, int y, int z);
  void RemoveNetworkViewNode(nxBase* node, bool);
  // The nodes the 3D preview can pick (their preview is enabled), in tree order or, sorted, by
  // humanised name with names equal but for case and blanks listed once; current becomes the
  // last selected one (untouched when none is).
  std::vector<nxBase*> GetObjectsEligibleForSeeViewSelection(nxBase*& current,
                                                             const unsigned char& sorted);
  // Forwards to the main window; nothing without one.
  void UpdateProjectViews();
  void UpdateProjectViewItemName(nxBase* node);
  void AddProjectViewItem(nxBase* node);
  void RemoveProjectViewItem(nxBase* node);

  // OCIO is available and the project's "use_ocio" is on.
  bool IsOcioEnabled() const;

  // The project's asset collector, made and bound to this project on first use.
  std::shared_ptr<apProjectAssetCollector> GetAssetCollector();

  // The opaque terrain-manager record.
  void* TerrainManager() { return &terrainManager_; }

  // The preview element of the project file.
  bool WriteXMLCustomData(nxString indent, nxString& out) override;
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override;
  void HandleXMLCustomElementClosed(const nxString& element) override;
  void HandleXMLCustomCharacterData(const nxString& text) override;
  const nxString& PreviewFormat() const { return previewFormat_; }
  double PreviewSizeX() const { return previewSizeX_; }
  double PreviewSizeY() const { return previewSizeY_; }
  const unsigned char* PreviewData() const { return previewData_.Data(); }
  size_t PreviewDataLength() const { return previewLength_; }
  // The render view offers its picture as the project's preview; the preview element keeps what
  // the file held.
  void SetPreviewImage(nxBImage&) {}

  // Whether a change of the child's parameter must stop running previews first.
  bool DoesChildParamChangeRequirePreviewAbort(nxBase* child, int index, nxBase* changer);
  void PreChildParamChange(nxBase* child, int index, nxBase* changer) override;
  void PreChildStateChange(nxBase* child, const nxString& state) override;
  bool OnChildProgress(nxBase* child, unsigned int& progressId, const nxString& text,
                       float fraction, float second, unsigned char abortable) override;
  void OnParamChanged(int index, nxBase* changer) override;
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;
  void OnChildGuiParamChanged(nxBase* child, int index, nxBase* changer) override;
  void OnChildStateChanged(nxBase* child, const nxString& state) override;

  // Members bound to the parameters of the same names.
  nxString filename;
  nxString written_by_program;
  nxString written_by_version;
  nxString author;
  nxString comments;
  double current_frame = 1;
  double start_frame = 1;
  double end_frame = 100;
  nxVector gui_network_view_position;
  nxVector gui_network_view_size;
  double gui_network_view_zoom = 1;

 private:
  void SendToCore(uint32_t id, void* data);
  // The node of this project's tree at a full path, the project itself for its own.
  nxBase* FindOwnNode(const nxString& path);
  // Removes every child (the remains of a failed open).
  void DestroyAllChildren();

  apApplicationWindow* window_ = nullptr;
  int modified_ = 0;
  nxBase* masterRenderNode_ = nullptr;  // not owned
  bool namedProjectFailed_ = false;
  std::shared_ptr<apAnimationController> animationController_;
  // Set while the project hands its frame parameters to the controller, so that the
  // controller's broadcast does not write them back.
  unsigned char frameSyncGuard_ = 0;
  nxDoubleHint frameHint_;
  nxStringHint commentsHint_;
  nxString previewFormat_;
  double previewSizeX_ = 0;
  double previewSizeY_ = 0;
  nxDataBlock previewData_;
  size_t previewLength_ = 0;
  int insidePreview_ = 0;
  nxString previewText_;
  uint64_t terrainManager_ = 0;
  std::unique_ptr<apRenderedImageSet> renderedImages_;
  apRenderViewManip* renderView_ = nullptr;
  std::shared_ptr<apProjectAssetCollector> assetCollector_;
};
