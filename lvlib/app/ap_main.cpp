// The application's main routine.
#include "lvlib/app/ap_main.h"
#include "lvlib/app/command_line_project.h"

#include <ctime>
#include <string>

#include "lvlib/app/app_paths.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/command_queue.h"
#include "lvlib/app/command_runner.h"
#include "lvlib/app/core.h"
#include "lvlib/app/lvd_application.h"
#include "lvlib/app/population_presets.h"
#include "lvlib/app/project.h"
#include "lvlib/app/render_control.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/builtinnodes/card.h"
#include "lvlib/builtinnodes/disc.h"
#include "lvlib/builtinnodes/enviro_light.h"
#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/geog_heightfield_load.h"
#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/builtinnodes/heightfield_load.h"
#include "lvlib/builtinnodes/light_source.h"
#include "lvlib/builtinnodes/lwo_reader.h"
#include "lvlib/builtinnodes/null_node.h"
#include "lvlib/builtinnodes/obj_reader.h"
#include "lvlib/builtinnodes/object_part.h"
#include "lvlib/builtinnodes/parts_shader.h"
#include "lvlib/builtinnodes/plane.h"
#include "lvlib/builtinnodes/sphere.h"
#include "lvlib/builtinnodes/spotlight.h"
#include "lvlib/builtinnodes/sunlight.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/report.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_cache_settings.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/remote/rpc_server.h"
#include "lvlib/rendernode/render_layer.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/error_count.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "orvane/core/application.h"
#include "orvane/core/event_manager.h"
#include "orvane/graphics/rect.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/window_manager.h"

nxString apRunStartTime;

namespace {

// Every text apMain prints itself.
namespace apMainText {
constexpr char kProductName[] = "Lumivale 4";
constexpr char kBuild[] = "build 4.8.64";
constexpr char kFound[] = "Found ";
constexpr char kProcessorCores[] = " processor cores";
constexpr char kUsing[] = "Using ";
constexpr char kAccordingToPrefs[] = " processor cores according to Prefs";
constexpr char kCoresUnknown[] = "Unable to determine number of processors.";
constexpr char kThreadsArgument[] = " threads due to -threads argument";
constexpr char kLoadedTotal[] = "Loaded a total of ";
constexpr char kPluginModules[] = " plugin modules";
constexpr char kNoRenderNode[] = "Unable to find the render node called ";
constexpr char kRenderNodeNotActive[] =
    "The render node was found but it has not been activated.\n"
    "Please report this error to Brightfold Software.";
constexpr char kNoRenderLayer[] = "Unable to find the render layer called ";
constexpr char kLayerWithoutRenderNode[] =
    "The render layer was found but there is no active render node to connect it to.\n"
    "Please report this error to Brightfold Software.";
constexpr char kNothingToDo[] = "-exit flag was set and there's nothing to do. Exiting now.";
constexpr char kStartingRender[] = "Starting render...";
constexpr char kRenderStartFailed[] =
    "An error occurred while trying to start command line render!";
constexpr char kRpcServerFailed[] = "The remote-control server could not start (";
constexpr char kRpcServerGoingOn[] = "); going on without it.";
constexpr char kWindowIcon[] = "lvappicon";
constexpr char kPluginPattern[] = "*.lvp";
}  // namespace apMainText

// The main window's placement and kind.
constexpr int kMainWindowType = 2;
constexpr int kMainWindowAttributes = 15;
constexpr int kMainWindowX = 0;
constexpr int kMainWindowY = 10;
constexpr int kMainWindowWidth = 900;
constexpr int kMainWindowHeight = 545;

void ProcessEvents() { Orvane::OVEventManager::Instance()->ProcessEvents(); }

nxString Quoted(const nxString& text) { return nxString("\"") + text + "\""; }

nxString IntText(int value) {
  nxString text;
  text.SetInt(value, "%d");
  return text;
}

void PrintThreadCounts() {
  using namespace apMainText;
  bool known = false;
  const int cores = nxNumCoresToUse(known);
  if (known) {
    nxOutMsg(nxString(kFound) + IntText(nxDetectedNumCores()) + kProcessorCores);
    if (!apCommandLine.threadsGiven) {
      const bool byPrefs =
          LV2PreferencesManager::Instance()->GetPreferences().startup_overrideNumCoresDetection;
      nxOutMsg(nxString(kUsing) + IntText(cores) + (byPrefs ? kAccordingToPrefs : kProcessorCores));
    }
  } else {
    nxOutWarning(kCoresUnknown);
  }
  if (apCommandLine.threadsGiven)
    nxOutMsg(nxString(kUsing) + IntText(apCommandLine.threads) + kThreadsArgument);
}

// Runs the queue in order until a command fails; true when every command succeeded.
bool RunQueuedCommands(const apCommandQueue& queue, apProject* project) {
  for (const apCommand& command : queue)
    if (apExecuteCommand(command, project) != 0) return false;
  return true;
}

// The end of a run that must not go on: undo recording stays off.
int Stop() {
  apRpcServer::Instance().Stop();
  return 1;
}

// The status the command-line render ended with, kept in place of leaving the process at once:
// the requests waiting for that end are answered first. -1 while the render has not ended.
int gRenderEndStatus = -1;
void KeepRenderEndStatus(int status) { gRenderEndStatus = status; }

}  // namespace

namespace {

template <class T>
nxBase* CreateBuiltIn() {
  return new T();
}

void DestroyBuiltIn(nxBase* node) { delete node; }

template <class T>
apBuiltInClass Row(const char* type, const char* className) {
  return {type, className, &CreateBuiltIn<T>, &DestroyBuiltIn};
}

}  // namespace

const std::vector<apBuiltInClass>& apBuiltInClasses() {
  // Each class joins at its place in the order once its node exists in the application.
  static const std::vector<apBuiltInClass> kClasses = {
      Row<apGroupNode>("", "group"),
      Row<apNullNode>("object", "null"),
      Row<apCameraNode>("camera", "camera"),
      Row<apRenderNode>("render", "render"),
      Row<nxRenderBucketControls>("hidden", "render_bucket_controls"),
      Row<nxRenderDeveloperControls>("hidden", "render_developer_controls"),
      Row<nxRenderGISettings>("hidden", "render_GI_settings"),
      Row<apRenderLayer>("hidden", "render_element"),
      Row<apRenderLayer>("render_layer", "render_layer"),
      Row<nxRenderPixelSampler>("hidden", "render_pixel_sampler"),
      Row<nxRenderSubdivSettings>("hidden", "render_subdiv_settings"),
      Row<apObjectPart>("hidden", "object_part"),
      Row<HeightfieldLoad>("heightfield_operator", "heightfield_load"),
      Row<GeogHeightfieldLoad>("heightfield_operator", "geog_heightfield_load"),
      Row<LWOReader>("object/populatable", "lwo_reader"),
      Row<OBJReader>("object/populatable", "obj_reader"),
      Row<PlaneMaker>("object/displaceable", "plane"),
      Row<Card>("object/populatable", "card"),
      Row<DiscMaker>("object/displaceable", "disc"),
      Row<SphereMaker>("object/displaceable", "sphere"),
      Row<SpotlightMaker>("lighting", "spotlight"),
      Row<SunlightMaker>("lighting", "sunlight"),
      Row<LightSourceMaker>("lighting", "light_source"),
      Row<EnviroLightMaker>("lighting", "enviro_light"),
      Row<PaintedShader>("shader/colour", "painted_shader"),
      Row<PartsShader>("hidden", "parts_shader"),
      Row<Populator4>("hidden", "populator_v4"),
      Row<Populator4CacheSettings>("hidden", "populator_v4_cache_settings"),
  };
  return kClasses;
}

unsigned apRegisterBuiltInClasses() {
  unsigned registered = 0;
  for (const apBuiltInClass& row : apBuiltInClasses()) {
    if (nxClasses.AddClass(row.type, row.className, row.create, row.destroy, nxString()) != 0)
      ++registered;
    ProcessEvents();
  }
  return registered;
}

unsigned apLoadPlugins() {
  unsigned total = 0;
  for (const std::string& folder : apPluginSearchList) {
    total += nxClasses.LoadPlugins(nxString(folder), apMainText::kPluginPattern);
    ProcessEvents();
  }
  nxString count;
  count.SetDouble(static_cast<double>(total), "%.6g");
  nxOutMsg(nxString(apMainText::kLoadedTotal) + count + apMainText::kPluginModules);
  return total;
}

bool apApplyCommandLineToProject(apProject& project) {
  using namespace apMainText;
  if (apCommandLine.framesGiven && !apCommandLine.frameList.empty()) {
    project.SetParam("current_frame", static_cast<double>(apCommandLine.frameList.front()),
                     nxWhoSystem, true);
  }

  if (apCommandLine.renderNodeGiven) {
    nxBase* node = project.NodeByPath(apCommandLine.renderNodePath);
    if (node == nullptr || node->RegisteredClassName() != nxString("render")) {
      apReportError(kNoRenderNode + Quoted(apCommandLine.renderNodePath));
      return false;
    }
    project.SetMasterRenderNode(node);
    if (project.PActiveRenderNode() != node) {
      apReportError(kRenderNodeNotActive);
      return false;
    }
  }

  if (apCommandLine.renderLayerGiven) {
    nxBase* layer = project.NodeByPath(apCommandLine.renderLayerPath);
    if (layer == nullptr || layer->RegisteredClassName() != nxString("render_layer")) {
      apReportError(kNoRenderLayer + Quoted(apCommandLine.renderLayerPath));
      return false;
    }
    nxBase* renderNode = project.PActiveRenderNode();
    if (renderNode == nullptr) {
      apReportError(kLayerWithoutRenderNode);
      return false;
    }
    renderNode->SetParam("render_layer", layer->NameAndPath(), nxWhoSystem);
  }
  return true;
}

int apMain(int argc, char** argv) {
  using namespace apMainText;
  nxOutMsg(nxString(kProductName) + " " + kBuild);
  apRunStartTime.SetInt(static_cast<int>(std::time(nullptr)), "%d");
  LV2ErrorsWarningsManager::Instance()->DisableQueuedReports();
  // nxlib finds a project's files through the content paths and reaches GDAL only by these.
  nxCallBackLoadUserResource = apLocateUserResource;
  nxCallbackRegisterGDAL = apRegisterGDAL;
  // The paint manager installs its registration hooks before any node is made.
  LV2PaintManager::Instance();
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  undo->SetUndoDisabled(1);  // nothing done during start-up is an undo step

  apSetupApplicationPaths(argc > 0 && argv != nullptr ? argv[0] : nullptr);
  apCommandQueue queue;
  if (!apParseArgs(argc, argv, queue)) return 1;  // the parser printed the error

  LV2PreferencesManager::Instance()->LoadPreferences();
  LV2Core::Instance()->InitFromPreferences();
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  nxSetPreferredNumCores(prefs.startup_overrideNumCoresDetection,
                         static_cast<int>(prefs.startup_preferredNumCores));
  PrintThreadCounts();

  if (apCommandLine.messageBoxesAllowed)
    Orvane::OVWindowManager::Instance()->SetDefaultWindowTitlebarIcon(kWindowIcon);

  apRegisterBuiltInClasses();
  apLoadPlugins();
  // The node palette offers the population presets on the command line too.
  apRegisterPopulationPresets();
  // The command line neither shows the palettes nor touches the user's favourites file.
  if (!apCommandLine.hideMode) LV2NodeChooserClassTree::Instance()->Build();
  ProcessEvents();

  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, kMainWindowX, kMainWindowY, kMainWindowWidth,
                                 kMainWindowHeight);
  // Lives until the process ends, held by the window manager.
  auto* window =
      new apApplicationWindow(Orvane::OVApplication::Instance(), kMainWindowType,
                              kMainWindowAttributes, bounds, apApplicationWindow::kTitle);
  window->Create();
  apProject* project = window->GetProject();
  // A project named on the command line that cannot be opened ends the run (already reported).
  if (project == nullptr || project->NamedProjectFailed()) return Stop();

  if (!apCommandLine.hideMode) {
    window->Show();
    if (LVDApplication* app = LVDApplication::GetInstance())
      app->ProcessStartupExternallyProvidedFiles();
    // The palettes open at the last exit come back; a run without dialogs leaves them stored.
    if (apCommandLine.messageBoxesAllowed)
      LV2NodeChooserClassTree::Instance()->RestoreNodeChooserWindows();
  }

  if (!apApplyCommandLineToProject(*project)) return Stop();

  // A second run on the same machine holds the port; a batch render never fails for that.
  std::string failure;
  if (!apRpcServer::Instance().Start(window, &failure))
    apReportWarning(nxString(kRpcServerFailed) + nxString(failure) + kRpcServerGoingOn);

  if (apCommandLine.exitWhenDone && !apCommandLine.renderRequested) {
    if (queue.empty()) {
      // The run ends with status 1, so its reason is an error line like any other failure's.
      apReportError(kNothingToDo);
      return Stop();
    }
    // A script reads success or failure of the commands from the status.
    const bool succeeded = RunQueuedCommands(queue, project);
    apRpcServer::Instance().Stop();
    return succeeded ? 0 : 1;
  }
  RunQueuedCommands(queue, project);

  if (apCommandLine.renderRequested) {
    nxOutMsg(kStartingRender);
    // Remote clients change the tree only between frames while this render runs; what waits
    // for the end of the render runs once the render has let go of the project, and only then
    // does the run end, with the render's status.
    apRpcServer& server = apRpcServer::Instance();
    server.HoldTreeChangesWhileRendering(project->PActiveRenderNode());
    apRenderBetweenFrames = [] { apRpcServer::Instance().RunBetweenFrames(); };
    gRenderEndStatus = -1;
    apRenderNode::SetExitFunction(&KeepRenderEndStatus);
    const int rendered = project->StartRenderFromCommandLine();
    apRenderNode::SetExitFunction(nullptr);
    apRenderBetweenFrames = nullptr;
    // Every request received while the render ran is answered before the run ends.
    if (gRenderEndStatus >= 0) {
      server.AnswerAllThenStop();
      // An ERROR line about the project or the files it names fails the run, its frames
      // written all the same: a farm must not record a black surface as a success.
      return gRenderEndStatus != 0 || nxErrorLineCount() > 0 ? 1 : 0;
    }
    if (rendered == 0) {
      apReportError(kRenderStartFailed);
      server.AnswerAllThenStop();
      return 1;
    }
    server.HoldTreeChangesWhileRendering(nullptr);
  }

  undo->SetUndoDisabled(0);
  return 0;
}
