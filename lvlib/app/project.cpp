// The project document.
#include "lvlib/app/project.h"

#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/frame_list.h"
#include "lvlib/app/project_asset_collector.h"
#include "lvlib/app/project_colour_settings.h"
#include "lvlib/app/render_control.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/report.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/remote/rpc_server.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shader.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Holds the project's parameters and ties its node tree to the main window, the animation
// controller, the undo manager and the core's messages. InitProject attaches the window and
// controller; OnFirstCreate then fills the project from the command line or the startup file, with
// OpenFile and SaveFile doing the file work. Frame values live both in parameters and in the
// controller, and frameSyncGuard_ stops the two from answering each other. Changes in child nodes
// arrive through the change hooks, which abort or refresh previews and pass notices on. A window
// is optional: the calls that need one check for it first.
constexpr char kProjectTag[] = "is_project";
constexpr char kUntitledName[] = "Project";
constexpr char kPreviewElement[] = "preview";
constexpr char kFormatAttribute[] = "format";
constexpr char kSizeXAttribute[] = "sizeX";
constexpr char kSizeYAttribute[] = "sizeY";
constexpr int kPreviewCompressionLevel = 9;
constexpr char kBackupSuffix[] = ".backup";
constexpr char kCannotOpenNamed[] = "Unable to open the project file ";
constexpr char kConflictingOcio[] = "Multiple command line arguments 'ocio' are conflicting";

// The thread that loaded the library runs the application; change notices from other threads
// leave the views alone.
const std::thread::id kMainThread = std::this_thread::get_id();
bool OnMainThread() { return std::this_thread::get_id() == kMainThread; }

// Compares names and not positions, so the handlers do not depend on the order in which the
// constructor declares the parameters.
bool IsParam(const nxBase& node, int index, const char* name) {
  return node.ParamName(index) == nxString(name);
}

}  // namespace

apProject::apProject() : renderedImages_(std::make_unique<apRenderedImageSet>()) {
  // The begin and end calls form pairs around the parameters they group, so a new parameter
  // belongs to whichever group is open at the point where it is declared.
  Gui(kNxGuiBeginHidden);
  Param(filename, "filename", nxString());
  // The name follows from the path the project was opened from or saved to, so the file itself
  // does not carry it.
  SetParamShouldBeSaved("filename", false);
  Gui(kNxGuiEndHidden);
  GuiTab("Main", "main_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(written_by_program, "written_by_program", nxString());
  Param(written_by_version, "written_by_version", nxString());
  Param(author, "author", nxString());
  commentsHint_.SetStyleFlags(nxStringHint::kNxStringStyleMultiline);
  Param(comments, "comments", nxString(), &commentsHint_);
  Gui(kNxGuiNoAnimButton);
  // One hint serves all three frame parameters, so this range of 0 to 1000 applies to the current,
  // start and end frames alike.
  frameHint_.SetParam("min_value", 0.0, nullptr, true);
  frameHint_.SetParam("max_value", 1000.0, nullptr, true);
  Param(current_frame, "current_frame", 1.0, &frameHint_);
  Param(start_frame, "start_frame", 1.0, &frameHint_);
  Param(end_frame, "end_frame", 100.0, &frameHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Colour Management", "colour_tab");
  apProjectDeclareColourSettings(*this);
  Gui(kNxGuiEndTab);
  Gui(kNxGuiBeginHidden);
  Param(gui_network_view_position, "gui_network_view_position", nxVector(0, 0, 0));
  Param(gui_network_view_size, "gui_network_view_size", nxVector(750, 500, 0));
  Param(gui_network_view_zoom, "gui_network_view_zoom", 1.0);
  Gui(kNxGuiEndHidden);
  DeclareTrue(kProjectTag);
  // Leads to HandleUndoStateChanged, which marks the project as modified once there is something
  // to undo.
  ListenTo(Orvane::OVUndoManager::Instance(), Orvane::kOVUndoStackChangedMessage,
           Orvane::OVMessageRouter<apProject>(this, &apProject::HandleUndoStateChanged));
}

apProject::~apProject() = default;

// Can be called again: the old controller is replaced and the project stops listening to it first.
// Frames go from the parameters to the new controller, and the change handlers are attached
// afterwards, so this first transfer does not come back as parameter changes.
int apProject::InitProject(apApplicationWindow* window) {
  Init(nullptr, false);
  SetMayAffectPreviews(true);
  window_ = window;
  if (animationController_) StopListeningTo(animationController_.get());
  animationController_ = std::make_shared<apAnimationController>(this);
  apAnimationController* controller = animationController_.get();
  // The message carries the address of the shared pointer and not of the controller, so a receiver
  // must cast it accordingly and can take a share of its own.
  if (window_) SendToCore(kProjectInitialisedMessage, &animationController_);
  // Also without a window: the frames the project answers and the ones its nodes are evaluated
  // at must be the same.
  controller->SetStartFrame(start_frame);
  controller->SetEndFrame(end_frame);
  controller->SetCurrentFrame(current_frame);
  using Router = Orvane::OVMessageRouter<apProject>;
  ListenTo(controller, kCurrentFrameChangedMessage,
           Router(this, &apProject::HandleAnimationControllerFrameChanged));
  ListenTo(controller, kStartFrameChangedMessage,
           Router(this, &apProject::HandleAnimationControllerStartFrameChanged));
  ListenTo(controller, kEndFrameChangedMessage,
           Router(this, &apProject::HandleAnimationControllerEndFrameChanged));
  if (window_) window_->ListenToAnimationController(controller);
  return 1;
}

// Once a controller exists it holds the valid frame; before InitProject the parameter answers.
double apProject::CurrentFrame() const {
  return animationController_ ? animationController_->CurrentFrame() : current_frame;
}

double apProject::StartFrame() const {
  return animationController_ ? animationController_->StartFrame() : start_frame;
}

double apProject::EndFrame() const {
  return animationController_ ? animationController_->EndFrame() : end_frame;
}

// With a controller, the parameter is not set here but follows through
// HandleAnimationControllerFrameChanged. Without one, it is set directly.
void apProject::SetCurrentFrame(double frame) {
  if (animationController_)
    animationController_->SetCurrentFrame(frame);
  else
    SetParam("current_frame", frame, nxWhoSystem, true);
}

void apProject::SetStartFrame(double frame) {
  if (animationController_)
    animationController_->SetStartFrame(frame);
  else
    SetParam("start_frame", frame, nxWhoSystem, true);
}

void apProject::SetEndFrame(double frame) {
  if (animationController_)
    animationController_->SetEndFrame(frame);
  else
    SetParam("end_frame", frame, nxWhoSystem, true);
}

void apProject::HandleAnimationControllerFrameChanged() {
  // The guard is on while OnParamChanged hands frames to the controller. Setting frame 12 on the
  // controller leads here and sets the parameter to 12; OnParamChanged then passes 12 back, and a
  // notice sent in answer to that ends at this test.
  if (frameSyncGuard_ || !animationController_) return;
  SetParam("current_frame", animationController_->CurrentFrame(), nxWhoSystem, true);
}

void apProject::HandleAnimationControllerStartFrameChanged() {
  if (frameSyncGuard_ || !animationController_) return;
  SetParam("start_frame", animationController_->StartFrame(), nxWhoSystem, true);
}

void apProject::HandleAnimationControllerEndFrameChanged() {
  if (frameSyncGuard_ || !animationController_) return;
  SetParam("end_frame", animationController_->EndFrame(), nxWhoSystem, true);
}

// Each path returns true, even when a project named on the command line could not be opened. That
// failure is reported through namedProjectFailed_ instead.
bool apProject::OnFirstCreate() {
  namedProjectFailed_ = false;
  LV2ContentPathManager::Instance()->RemoveContentPaths(kContentPathSourceProject);
  if (apCommandLine.projectGiven) {
    if (OpenFile(apCommandLine.projectPath)) return true;
    // A project named on the command line is never replaced by another: the run must not
    // render or change something the user did not name.
    apReportError(kCannotOpenNamed + nxString("\"") + apCommandLine.projectPath + "\"");
    // A read that failed midway may already have made some nodes, so the project is emptied to
    // keep them out of the run.
    DestroyAllChildren();
    namedProjectFailed_ = true;
    SetFilename(nxString());
    SetIsModified(0);
    return true;
  }
  SetParam("name", nxString(kUntitledName), nxWhoSystem);
  Orvane::OVFile startup;
  std::string path;
  // The startup project serves as a template. Its content stays, but the file name is cleared
  // below, so the result is an unnamed, unmodified project that is not tied to the startup file.
  if (LV2PreferencesManager::Instance()->GetPreferences().GetStartupProjectFile(startup) &&
      startup.GetFullPath(path))
    OpenFile(nxString(path));
  SetFilename(nxString());
  SetIsModified(0);
  if (window_) window_->UpdateTitleAndModifiedState();
  return true;
}

// Reads a project into this one and returns 1 on success, 0 on an empty path or a failed read.
// View updates and animation notices are held back meanwhile, and the content paths and the
// children's folder are set before the read because nodes load their files during it. The clean-up
// after the read runs in both cases.
int apProject::OpenFile(const nxString& path) {
  if (path.Length() == 0) return 0;
  bool wasSuspended = false;
  if (window_) {
    // The earlier state is kept and put back at the end, so a caller that had already suspended
    // the updates does not find them switched on.
    wasSuspended = window_->AreProjectViewUpdatesSuspended();
    window_->SetProjectViewUpdatesSuspended(true);
  }
  LV2ErrorsWarningsManager::Instance()->Clear();
  const bool notificationsWereSuspended =
      nxAnimationManager::Instance()->SuspendStateNotifications();

  // Files the nodes name are looked for beside the project too, already while it is read.
  LV2ContentPathManager* contentPaths = LV2ContentPathManager::Instance();
  contentPaths->RemoveContentPaths(kContentPathSourceProject);
  nxString folder, name;
  nxExtractFilePathAndName(path, folder, name);
  // A bare file name lies in the working folder.
  contentPaths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                         folder.Length() == 0 ? "./" : folder.Str(), false);
  // Nodes load what they name while the file is read, before the file name is set: without
  // the project's folder their relative names would be taken from the working folder.
  SetAbsoluteContentFilePathForChildren(folder);

  const bool read = nxBaseXML::ReadFile(*this, path.Str(), kNxProjectRootName);
  if (read) {
    // Setting the name also passes the folder to the children again through OnParamChanged, now
    // that the nodes of the file exist.
    SetFilename(path);
    SetIsModified(0);
    // The command line's colour-management switch overrides what the file holds.
    if (apCommandLine.ocioOn && apCommandLine.ocioOff)
      nxWarning(kConflictingOcio);
    else if (apCommandLine.ocioOn || apCommandLine.ocioOff)
      SetParam("use_ocio", static_cast<unsigned char>(apCommandLine.ocioOn ? 1 : 0), this, true);
  } else {
    SetFilename(nxString());
    contentPaths->RemoveContentPaths(kContentPathSourceProject);
  }

  if (window_) {
    // The state is put back before the views are updated, so that this one update can cover the
    // whole read.
    window_->SetProjectViewUpdatesSuspended(wasSuspended);
    if (read) window_->UpdateTitleAndModifiedState();
    window_->UpdateProjectViews();
  }
  // Resumes just what this call suspended; if the notices were already off, the one who turned
  // them off turns them on.
  if (!notificationsWereSuspended) nxAnimationManager::Instance()->ResumeStateNotifications();
  // Undo steps recorded before the open belong to the old content and must not be applied to the
  // new nodes.
  Orvane::OVUndoManager::Instance()->ClearUndoRedo();
  apProjectPropagateOcio(*this, nxOcio::gProjectSettings.useOcio != 0);
  return read ? 1 : 0;
}

// SaveFile passes its path through here once, so the backup check, the writing and the stored file
// name all use the same target.
nxString apProject::SaveTarget(const nxString& path) {
  return path.WithExtension(kApProjectExtension);
}

// The suffix goes after the extension: "a.txt" becomes "a.txt.backup".
nxString apProject::BackupName(const nxString& fileName) { return fileName + kBackupSuffix; }

// Writes the project and returns 1, or 0 if the writing failed. The backup is made before the
// target is overwritten; file name, save point and modified flag change after a successful write,
// so a failed save leaves the project under its old name and as modified as before.
int apProject::SaveFile(const nxString& path) {
  const nxString target = SaveTarget(path);
  const nxString program(kApProductName);
  const nxString version(kApProductVersion);
  // Assigned straight to the members so that the file being written already contains them. The
  // SetParam calls after the write take the regular parameter path.
  written_by_program = program;
  written_by_version = version;

  if (LV2PreferencesManager::Instance()->GetPreferences().fileSaving_backupProjectFilesOnSave) {
    Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
    Orvane::OVFile existing;
    // The file calls used here return 0 for success. A first save finds no existing file and makes
    // no backup.
    if (files->CreateFileFromPath(target.Str(), existing, false) == 0 && existing.DoYouExist()) {
      nxString folder, name;
      nxExtractFilePathAndName(target, folder, name);
      Orvane::OVFile parent;
      // A failed backup never stops the save.
      if (existing.GetParentFolder(parent) == 0)
        files->CopyFileToFolder(existing, parent, BackupName(name).Str(), true);
    }
  }

  if (!nxBaseXML::WriteProjectFile(target.Str(), *this, kNxProjectRootName)) return 0;
  SetFilename(target);
  SetParam("written_by_program", program, this);
  SetParam("written_by_version", version, this);
  if (LV2UndoManager* undo = LV2UndoManager::Current()) {
    // Ends the merging of edits before the save point is set, so that the next edit starts a step
    // of its own and does not melt into one from before the save.
    undo->BreakMergeChain();
    undo->AddSavePoint();
  }
  SetIsModified(0);
  if (window_) window_->UpdateTitleAndModifiedState();
  return 1;
}

void apProject::SetFilename(const nxString& path) { SetParam("filename", path, this); }

void apProject::SetIsModified(int modified) {
  // The comparison is made before the assignment, so the title is redrawn just when the state
  // really changes. The flag itself is stored without a window too.
  const bool changed = modified_ != modified;
  modified_ = modified;
  if (window_ && changed) window_->UpdateTitleAndModifiedState();
}

void apProject::HandleUndoStateChanged(Orvane::OVMessenger*, Orvane::OVMessage&) {
  // An empty undo stack changes nothing: clearing the history in OpenFile does not mark the
  // freshly read project as modified, and undoing does not clear the flag here.
  if (Orvane::OVUndoManager::Instance()->GetNumUndoObjects() > 0) SetIsModified(1);
}

std::shared_ptr<apProjectAssetCollector> apProject::GetAssetCollector() {
  // Made at the first request and kept, so later callers share the same collector.
  if (!assetCollector_) {
    assetCollector_ = std::make_shared<apProjectAssetCollector>();
    assetCollector_->SetProject(this);
  }
  return assetCollector_;
}

nxBase* apProject::PActiveShadableObject(nxShader** surface) {
  if (!window_) return nullptr;
  nxBase* object = window_->GetActiveShadableObject();
  if (surface) {
    *surface = nullptr;
    nxFile link;
    int index = 0;
    // A missing object, parameter or link each end the search and leave the surface null, while
    // the object is still returned.
    if (object && object->FindParam(index, "surface_shader") &&
        object->GetParam(index, link, nullptr)) {
      nxBase* linked = link.LinkedNode(true);
      // The tag is tested first, and the cast then yields null for a tagged node that is not an
      // nxShader.
      if (linked && linked->IsTrue("is_shader")) *surface = dynamic_cast<nxShader*>(linked);
    }
  }
  return object;
}

void apProject::SetActiveShadableObject(nxBase* node) {
  if (window_) window_->SetActiveShadableObject(node);
}

void apProject::OpenHfView(nxBase* node) {
  if (window_) window_->OpenNodePreview(node, false, 0, 0, false, 260, 300);
}

bool apProject::IsOcioEnabled() const {
  // Both the library's support and the project's setting are needed.
  return nxHasOcio() && nxOcio::gProjectSettings.useOcio != 0;
}

nxBase* apProject::PActiveRenderNode() const {
  return window_ ? window_->GetActiveRenderNode() : nullptr;
}

void apProject::SetActiveRenderNode(nxBase* renderNode) {
  if (window_) window_->SetActiveRenderNode(renderNode);
}

// Keeps one render node as the master and mirrors that in the nodes' "master" parameters. Passing
// null clears the master but leaves the active render node as it is.
void apProject::SetMasterRenderNode(nxBase* renderNode) {
  if (renderNode == masterRenderNode_) return;
  // A node without a "master" parameter counts as not being the master. The test also spares a
  // parameter change when the value is right already.
  const auto isMaster = [](nxBase* node) {
    unsigned char master = 0;
    int index = 0;
    return node->FindParam(index, "master") && node->GetParam(index, master, nullptr) &&
           master != 0;
  };
  if (renderNode != nullptr) {
    // A render that runs keeps its node active; the new master waits for the next selection.
    nxBase* active = PActiveRenderNode();
    // apFindRenderControl is a function pointer that may be unset; without it, or without an
    // active node, no render is taken to be running.
    apRenderControl* control =
        active && apFindRenderControl ? apFindRenderControl(active) : nullptr;
    if (!control || !control->IsRendering()) SetActiveRenderNode(renderNode);
    // The old master loses its flag before the new one gets it, so the two are not marked at the
    // same time.
    if (masterRenderNode_ != nullptr && isMaster(masterRenderNode_))
      masterRenderNode_->SetParam("master", static_cast<unsigned char>(0), this, true);
    // Stored before the new node's parameter is set, so a call for the same node that comes back
    // from that change returns at the top.
    masterRenderNode_ = renderNode;
    if (!isMaster(renderNode))
      renderNode->SetParam("master", static_cast<unsigned char>(1), this, true);
  } else {
    if (masterRenderNode_ != nullptr && isMaster(masterRenderNode_))
      masterRenderNode_->SetParam("master", static_cast<unsigned char>(0), this, true);
    masterRenderNode_ = nullptr;
  }
}

// The render node holds its camera by name, so the node is looked up among the project's children.
// Without an active render node or a readable camera parameter the answer is null.
nxBase* apProject::PActiveCameraNode() const {
  nxBase* renderNode = PActiveRenderNode();
  if (renderNode == nullptr) return nullptr;
  int index = 0;
  nxString camera;
  if (!renderNode->FindParam(index, "camera") || !renderNode->GetParam(index, camera, nullptr))
    return nullptr;
  return Child(camera);
}

bool apProject::WriteXMLCustomData(nxString indent, nxString& out) {
  // Having no complete preview is not an error: nothing is added and the result is still true.
  // False is returned when the encoding of an existing preview yields nothing.
  if (previewSizeX_ == 0 || previewSizeY_ == 0 || previewLength_ == 0 ||
      previewFormat_.Length() == 0)
    return true;
  const nxString blob =
      nxXML::EncodeBlobForXML(previewData_.Data(), previewLength_, kPreviewCompressionLevel);
  if (blob.Length() == 0) return false;
  nxString sizeX, sizeY;
  // The sizes are kept as doubles but written as whole numbers, 160.0 as "160", which is the form
  // that reading expects.
  sizeX.SetInt(static_cast<int>(previewSizeX_), "%d");
  sizeY.SetInt(static_cast<int>(previewSizeY_), "%d");
  out += indent + "<" + kPreviewElement + " " + kFormatAttribute + "=\"" + previewFormat_ + "\" " +
         kSizeXAttribute + "=\"" + sizeX + "\" " + kSizeYAttribute + "=\"" + sizeY + "\">" + blob +
         "</" + kPreviewElement + ">";
  return true;
}

void apProject::HandleXMLCustomElement(const nxString& element, const char** attributes) {
  // Cleared for each custom element, so text inside an element of another name is not collected.
  insidePreview_ = 0;
  previewText_ = nxString();
  if (element != nxString(kPreviewElement)) return;
  insidePreview_ = 1;
  // The attributes are a flat array of names and values in turn, ended by a null name, hence the
  // step of two.
  for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
    // A missing value is read as empty text. For a size this gives 0, as does text that is not a
    // number, and WriteXMLCustomData then leaves the preview out.
    const char* value = attributes[i + 1] != nullptr ? attributes[i + 1] : "";
    const nxString name(attributes[i]);
    if (name == nxString(kFormatAttribute))
      previewFormat_ = nxString(value);
    else if (name == nxString(kSizeXAttribute))
      previewSizeX_ = static_cast<double>(std::strtol(value, nullptr, 10));
    else if (name == nxString(kSizeYAttribute))
      previewSizeY_ = static_cast<double>(std::strtol(value, nullptr, 10));
  }
}

void apProject::HandleXMLCustomElementClosed(const nxString&) {
  if (insidePreview_) {
    size_t length = 0;
    // Decoding waits for the closing tag because the text is gathered piece by piece. If it fails,
    // the length becomes 0 and the project counts as having no preview.
    if (!nxXML::DecodeBlobForXML(previewText_.Str(), previewData_, length)) length = 0;
    previewLength_ = length;
    if (length == 0) previewData_.Reset(nullptr);
  }
  insidePreview_ = 0;
  previewText_ = nxString();
}

void apProject::HandleXMLCustomCharacterData(const nxString& text) {
  if (insidePreview_) previewText_ += text;
}

// Tells whether a change can alter what a preview shows. Nodes marked as having no effect, shaders
// without outputs, renames and parameters of the user interface do not count.
bool apProject::DoesChildParamChangeRequirePreviewAbort(nxBase* child, int index, nxBase*) {
  if (child == nullptr || !child->MayAffectPreviews()) return false;
  if (dynamic_cast<nxShader*>(child) != nullptr && child->NumOutputs() == 0) return false;
  const nxString name = child->ParamName(index);
  if (name == nxString("name")) return false;
  // Searching backwards from position 0 tests the start of the name alone: "gui_node_colour" is
  // found at 0 and gives false, while "my_gui_size" is not matched and gives true.
  return std::string(name.Str()).rfind("gui_", 0) != 0;
}

// Runs before the value changes, so a preview at work is asked to stop before the node it may be
// reading is altered. The base class is told on any thread, the window and the core on the main
// thread alone.
void apProject::PreChildParamChange(nxBase* child, int index, nxBase* changer) {
  nxBase::PreChildParamChange(child, index, changer);
  if (!OnMainThread()) return;
  if (window_ && DoesChildParamChangeRequirePreviewAbort(child, index, changer))
    window_->RequestPreviewAbort();
  SendToCore(kNxChildChangedMessage, child);
}

void apProject::PreChildStateChange(nxBase* child, const nxString& state) {
  nxBase::PreChildStateChange(child, state);
  if (!OnMainThread()) return;
  // A state change asks for an abort just when preview threads are in use. No parameter is
  // involved here, so the filter for parameter changes does not apply.
  if (apCommandLine.previewThreads > 0 && window_) window_->RequestPreviewAbort();
  SendToCore(kNxChildChangedMessage, child);
}

bool apProject::OnChildProgress(nxBase*, unsigned int& progressId, const nxString& text,
                                float fraction, float, unsigned char abortable) {
  if (!window_) return true;
  return window_->ReportProgress(progressId, text, abortable, fraction);
}

void apProject::OnParamChanged(int index, nxBase* changer) {
  // The children get the new folder before the base class handles the change, so whatever reacts
  // to it there already resolves relative names against the new place.
  if (IsParam(*this, index, "filename")) {
    nxString folder, name;
    nxExtractFilePathAndName(filename, folder, name);
    SetAbsoluteContentFilePathForChildren(folder);
  }
  nxBase::OnParamChanged(index, changer);
  // Held over the whole exchange with the controller, so that its notices do not set the same
  // parameters again.
  frameSyncGuard_ = 1;
  if (IsParam(*this, index, "current_frame")) {
    // The order matters: controller first, then the nodes are evaluated at the new frame, and the
    // preview is refreshed last so that it shows them in their new state.
    if (animationController_) animationController_->SetCurrentFrame(current_frame);
    UpdateAllFromAnim(current_frame);
    if (window_) window_->RefreshNodePreview();
  } else if (IsParam(*this, index, "start_frame") || IsParam(*this, index, "end_frame")) {
    // Both ends are passed on whichever of them changed, so the controller gets the range as a
    // pair.
    if (animationController_) {
      animationController_->SetStartFrame(start_frame);
      animationController_->SetEndFrame(end_frame);
    }
  }
  frameSyncGuard_ = 0;
  apProjectColourParamChanged(*this, index);
}

void apProject::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  nxBase::OnChildParamChanged(child, index, changer);
  // The thread is checked first, so a change made on a worker thread gets no further than the base
  // class.
  if (!OnMainThread() || !window_ || child == nullptr) return;
  if (IsParam(*child, index, "enable")) SendToCore(kNodeEnableParamChangedMessage, child);
  // The type test makes the cast below valid, since the parameter pointer is untyped.
  if (child->ParamType(index) == kNxParamFile) {
    const auto* file = static_cast<const nxFile*>(child->ParamPtr(index));
    if (file != nullptr && file->IsNodeLink()) {
      // The set lives until the end of this block and the message carries its address, so a
      // receiver has to copy whatever it wants to keep.
      std::set<nxBase*> changed{child};
      SendToCore(kNodeLinkParamChangedMessage, &changed);
      SendToCore(kNetworkLinksDirtyMessage, nullptr);
    }
  }
  // Changes by the program, such as those that come from evaluating another frame, do not refresh
  // the preview here; OnParamChanged does that once for the whole frame.
  if ((changer == nxWhoUser || changer == nxWhoUserIndirect) &&
      DoesChildParamChangeRequirePreviewAbort(child, index, changer))
    window_->RefreshNodePreview();
  window_->ChildParamChanged(child, index, changer);
}

void apProject::OnChildGuiParamChanged(nxBase* child, int index, nxBase* changer) {
  nxBase::OnChildGuiParamChanged(child, index, changer);
  if (!OnMainThread() || !window_ || child == nullptr) return;
  if (IsParam(*child, index, "gui_node_colour")) SendToCore(kNodeGuiColourChangedMessage, child);
  // The project view gets the new name before the rename is announced to the core's listeners.
  if (IsParam(*child, index, "name")) {
    window_->UpdateProjectViewItemName(child);
    SendToCore(kProjectNodeRenamedMessage, child);
  }
  window_->ChildParamChanged(child, index, changer);
}

void apProject::OnChildStateChanged(nxBase* child, const nxString& state) {
  nxBase::OnChildStateChanged(child, state);
  // The refresh follows the change, as the counterpart of the abort asked for in
  // PreChildStateChange.
  if (OnMainThread() && window_) window_->RefreshNodePreview();
}

// Starts the render that the command line asks for and returns 1 on success, 0 on failure. With a
// user interface it returns as soon as the render has started; in hide mode it stays in the
// polling loop until the render is over, and the result then covers the whole run.
int apProject::StartRenderFromCommandLine() {
  nxBase* renderNode = PActiveRenderNode();
  if (renderNode == nullptr) return 0;
  apRenderControl* control = apFindRenderControl ? apFindRenderControl(renderNode) : nullptr;
  // The output names are set before the render starts, so that it begins with them in place.
  if (apCommandLine.outputGiven) {
    nxOutMsg(nxString("Output filename (-o) = ") + apCommandLine.outputPath);
    renderNode->SetParam("output_image_filename", apCommandLine.outputPath, this);
  }
  if (apCommandLine.extraOutputGiven) {
    nxOutMsg(nxString("Extra output filename (-ox) = ") + apCommandLine.extraOutputPath);
    renderNode->SetParam("extra_output_image_filename", apCommandLine.extraOutputPath, this);
    // Giving an extra output name also switches the extra images on, so the user needs no second
    // option for that.
    renderNode->SetParam("extra_output_images", static_cast<unsigned char>(1), this, true);
  }
  if (control == nullptr) return 0;  // this node cannot render
  if (!apCommandLine.frameList.empty()) {
    nxOutMsg(apFrameListEcho(apCommandLine.frameList));
    // The list is passed by address and belongs to the global settings, so it is still there while
    // the render runs on after this call.
    control->StartRender(&apCommandLine.frameList, 1, 1);
  } else {
    nxOutMsg("No -f specified, so rendering the project's current frame");
    control->StartRenderCurrent(1);
  }
  // A start that failed rendered nothing: the caller reports it and the run fails.
  if (!control->IsRendering()) return 0;
  if (!apCommandLine.hideMode) return 1;
  // Without workers the polls do the rendering; with workers the main thread only waits. Either
  // way it answers remote clients between polls: nothing else serves them in this run.
  while (true) {
    const bool more = control->RenderMore();
    // Both answers are needed to stop: a poll with nothing more to do can still leave the render
    // running, for example while workers finish.
    if (!more && !control->IsRendering()) break;
    // Without workers the poll itself has done the rendering, and a pause would just slow it down.
    if (control->NumWorkerThreads() > 0) control->WaitBetweenPolls();
    apRpcServer::Instance().Poll();
  }
  // A run that stopped early or failed a frame fails the command line.
  return control->RunFailed() ? 0 : 1;
}

void apProject::SendToCore(uint32_t id, void* data) { LV2SendMessageToCore(this, id, data); }

void apProject::DestroyAllChildren() {
  // Children go from the last to the first, so the remaining indices stay valid. The loop ends
  // when a child cannot be destroyed, as the count would otherwise stay above zero for good.
  while (NumChildren() > 0)
    if (!DestroyChild(NumChildren() - 1, true)) break;
}

void apProject::OpenParamView(nxBase* node, bool floating, Orvane::OVWindow* view) {
  if (window_) window_->OpenParamView(node, floating, view);
}

apRenderViewManip* apProject::PRenderView() const {
  // A render view set on the project itself takes precedence over the one in the window.
  if (renderView_) return renderView_;
  return window_ ? window_->GetRenderView() : nullptr;
}

void apProject::OpenRenderView() {
  if (window_) window_->OpenRenderView();
}

apSeeView* apProject::PSeeView() const { return window_ ? window_->GetSeeView() : nullptr; }

void apProject::OpenSeeView() {
  if (window_) window_->OpenSeeView();
}
