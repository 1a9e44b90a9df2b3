// LV2PaintManager: the registry of paintable nodes, which register through the node
// framework's paint hooks as soon as the manager exists, and the painting sessions of the 3D
// preview panes: their input, their paint menu and the dabs of a brush stroke.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "nxlib/foundation/vector.h"
#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class apSeeView;
class nxBase;
class nxView;

namespace Orvane {
class OVKeyEvent;
class OVMenu;
class OVMouseEvent;
}  // namespace Orvane

enum LV2PaintManagerNotification : int32_t {
  kPaintSessionStarted = 0,
  kPaintSessionEnded = 1,
  kPaintModePaint = 2,
  kPaintModeErase = 3,
  kPaintModeToggle = 4,
  kPaintStrokeBegin = 5,
  kPaintStrokeEnd = 6,
  kPaintBrushGrow = 7,
  kPaintBrushShrink = 8,
};

enum LV2PaintManagerQueryType : int32_t {
  kPaintQueryPaintMode = 0,  // answer: one byte, 1 paint, 0 erase
};

// What a paintable node hands the manager; the manager reaches the node only through it.
struct LV2PaintManagerCallbacks {
  int32_t value = 0;        // carried along, never read
  void* pointer = nullptr;  // carried along, never read
  std::function<void(LV2PaintManagerNotification)> notify;
  std::function<void(const nxVector&)> position;  // never called
  std::function<bool(LV2PaintManagerQueryType, void* answer)> query;
};

// One pane's painting: the node it paints and the brush's state between updates.
struct LV2PaintSession {
  nxBase* node = nullptr;
  LV2PaintManagerCallbacks callbacks;  // copied when the session starts
  bool newStroke = true;               // the next brush update is a stroke's first dab
  nxVector lastPosition;
  double lastRadius = 0.0;
  // The pane as the messenger that reports its destruction, taken while the pane is whole.
  Orvane::OVMessenger* paneMessenger = nullptr;
};

class LV2PaintManager : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2PaintManager> {
 public:
  // The code of the paint menu's commands, and their numbers.
  static constexpr uint32_t kCommandCode = Orvane::OVFourCharCode("PTMG");
  enum Command : uint32_t {
    kPaintModeCommand = 1,
    kEraserModeCommand = 2,
    kStopPaintingCommand = 3,
    kOpenPaintedNodeCommand = 4,
    kCreateAndPaintCommand = 5,
    kStartPaintingFirstCommand = 1000,  // + the node's position in the registry
  };
  // The input actions of the paint-mode domain.
  static constexpr int32_t kBrushStrokeAction = 113;
  static constexpr int32_t kBrushStrokeAction2 = 114;
  static constexpr int32_t kToggleStrokeTypeAction = 115;
  static constexpr int32_t kStopEditingAction = 116;
  static constexpr int32_t kIncreaseBrushSizeAction = 117;
  static constexpr int32_t kDecreaseBrushSizeAction = 118;
  // Dabs along one segment of a stroke, the end dab included.
  static constexpr int kMaxSegmentDabs = 500;
  static constexpr const char* kNewShaderClass = "painted_shader";

  // Installs the node framework's paint hooks; the hub hears everything the manager sends and
  // the manager hears the hub's measure-tool activation.
  LV2PaintManager();
  ~LV2PaintManager() override;

  // The hooks the node framework calls.
  static void RegisterNodeHook(nxBase* node, LV2PaintManagerCallbacks& callbacks);
  static void UnregisterNodeHook(nxBase* node);

  // A registered node's callbacks are replaced; a new one is forgotten when it is destroyed.
  // Null does nothing.
  void RegisterNode(nxBase* node, const LV2PaintManagerCallbacks& callbacks);
  // Ends the node's sessions without telling the node.
  void UnregisterNode(nxBase* node);

  bool IsRegistered(const nxBase* node) const;
  size_t NumRegisteredNodes() const { return registry_.size(); }

  // --- Sessions
  bool IsPaintingIn(const void* pane) const;
  // The node the pane paints, or null.
  nxBase* FindPaintSession(apSeeView* pane) const;
  const LV2PaintSession* GetSession(apSeeView* pane) const;
  size_t NumSessions() const { return sessions_.size(); }
  // Ends the pane's session first; opens one only for a registered node; then the pane's canvas
  // recomputes the painted colours of its preview (nothing at all without a pane).
  void StartPainting(apSeeView* pane, nxBase* node);
  void StopPainting(apSeeView* pane);

  // Through the session's callbacks; nothing, or false, without a session or a function.
  void Notify(apSeeView* pane, LV2PaintManagerNotification notification);
  bool Query(apSeeView* pane, LV2PaintManagerQueryType type, void* answer);

  // --- Input; each answers the paint-mode action it consumed, or 0.
  int32_t HandleMouseDown(apSeeView* pane, Orvane::OVMouseEvent& event);
  int32_t HandleMouseMoved(apSeeView* pane, Orvane::OVMouseEvent& event);
  int32_t HandleMouseUp(apSeeView* pane, Orvane::OVMouseEvent& event);
  int32_t HandleMouseWheel(apSeeView* pane, Orvane::OVMouseEvent& event);
  int32_t HandleKeyEvent(apSeeView* pane, Orvane::OVKeyEvent& event);

  // Dabs from the last brush position to this one; 0 when the last dab was placed, else 1.
  int UpdateBrush(apSeeView* pane, const nxVector& position, double& radius);
  // The view dabs are tested against; set only while UpdateBrush runs.
  nxView* GetCurrentView() const { return currentView_; }

  // --- The paint menu
  void HandleAction(apSeeView* pane, const Orvane::OVCommand& command);
  void AddContextMenuItems(apSeeView* pane, Orvane::OVMenu* menu);
  void OpenPaintedNodeParamView(apSeeView* pane);
  void CreateAndPaintNewShader(apSeeView* pane);

 private:
  void AddSessionMenuItems(apSeeView* pane, Orvane::OVMenu& menu);
  void AddStartMenuItems(Orvane::OVMenu& menu);
  // 1 (paint) unless the node answers otherwise.
  unsigned char AskPaintMode(apSeeView* pane);
  int32_t PaintAction(const Orvane::OVMouseEvent& event) const;
  bool IsVisible(const nxVector& position) const;
  // Places a dab when the position is visible; whether it did.
  bool Dab(nxBase* node, const nxVector& position, double radius);
  int PaintAlongSegment(nxBase* node, const nxVector& last, double lastRadius, const nxVector& next,
                        double nextRadius);
  void HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // The pane is past its own destructor: nothing may be called on it.
  void HandlePaneDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleMeasureToolActivated(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  std::map<apSeeView*, LV2PaintSession> sessions_;
  std::map<nxBase*, LV2PaintManagerCallbacks> registry_;
  nxView* currentView_ = nullptr;
};
