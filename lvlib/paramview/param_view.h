// apParamView: the pane that shows one node's parameters for editing, docked in the main
// window's parameter pane or floating in a window of its own; it keeps its editors in step with
// the node through the node's parameter report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nxlib/nodes/param_report.h"
#include "orvane/controls/pane.h"

class apApplicationWindow;
class apParamWidget;
class nxBase;
namespace Orvane {
class OVMenuPanelButton;
class OVPanelButton;
}  // namespace Orvane

// Ids of the action menu.
enum apParamViewAction : uint32_t {
  kApEditInternalNetwork = 1000,
  kApCentreNodeInNetwork = 1001,
};

class apParamView : public Orvane::OVPane, public nxParamReport {
 public:
  // The width of every view's contents.
  static constexpr int32_t kContentWidth = 470;

  // A pane of the window placed into the container, or into the window itself without one.
  apParamView(apApplicationWindow* owner, nxBase* node, Orvane::OVControl* container,
              Orvane::OVWindow& window, bool floating);
  // A view that belongs to no window: it only keeps its node.
  apParamView(apApplicationWindow* owner, nxBase* node, bool floating);
  ~apParamView() override;

  // Editor refreshes for every changer but nxWhoUser, the one the editors write with.
  void OnObjectParamChanged(nxBase* node, int paramIndex, nxBase* changer) override;
  void OnObjectParamAnimChanged(nxBase* node, int paramIndex, nxBase* changer) override;
  // The node goes: so does the view, at once; nothing may touch it afterwards.
  void OnObjectDestroy(nxBase* node) override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Binds the view to a node and builds its contents.
  void SetNode(nxBase* node);
  void BuildContents();
  void RememberBounds();
  // The view's floater is about to move there.
  void FloaterMoved(int left, int top);
  // Rebuilds the key images of the animation buttons from the preference colours.
  static void PreferencesChanged();

  apApplicationWindow* GetOwner() const { return owner_; }
  // The owner goes first: the view no longer reports to it.
  void ForgetOwner() { owner_ = nullptr; }
  nxBase* GetNode() const { return node_; }
  bool IsFloating() const { return floating_; }
  // The "&Stay Open" button was pressed: the parameter-view manager then leaves the view open
  // when it makes room for new ones.
  bool IsPinned() const { return pinned_ != 0; }
  void Pin() { pinned_ = 1; }
  const std::string& GetTitle() const { return title_; }
  const std::vector<apParamWidget*>& GetWidgets() const { return widgets_; }
  // Top, left, width and height, as RememberBounds recorded them.
  std::vector<int32_t> GetPreviousBounds() const { return {previousBounds_, previousBounds_ + 4}; }
  std::vector<int32_t> GetCurrentBounds() const { return {currentBounds_, currentBounds_ + 4}; }
  Orvane::OVPane* GetContentPane() const { return contentPane_; }
  Orvane::OVPanelButton* GetStayOpenButton() const { return stayOpenButton_; }
  Orvane::OVMenuPanelButton* GetActionButton() const { return actionButton_; }
  Orvane::OVPanelButton* GetPreviewButton() const { return previewButton_; }
  Orvane::OVPanelButton* GetHelpButton() const { return helpButton_; }
  // Runs an action-menu item on the active network view.
  void RunAction(uint32_t id);
  // Shaders (but atmosphere shaders), heightfields and scene makers.
  static bool IsPreviewKind(nxBase* node);

 private:
  // Deletes the editors that are not controls; the controls go with their pane.
  void FreeWidgets();
  void DestroyContents();
  void Unbind();

  apApplicationWindow* owner_;  // not owned
  nxBase* node_;                // not owned
  bool floating_;
  bool rememberFloaterPosition_;
  int boundsKnown_ = 0;
  int32_t previousBounds_[4] = {0, 0, 0, 0};  // top, left, width, height
  int32_t currentBounds_[4] = {0, 0, 0, 0};
  int building_ = 0;
  int pinned_ = 0;
  bool listeningToSelf_ = false;
  // Children of the view: they go with it.
  Orvane::OVPane* contentPane_ = nullptr;
  Orvane::OVPanelButton* stayOpenButton_ = nullptr;
  Orvane::OVMenuPanelButton* actionButton_ = nullptr;
  Orvane::OVPanelButton* previewButton_ = nullptr;
  Orvane::OVPanelButton* helpButton_ = nullptr;
  std::vector<apParamWidget*> widgets_;
  std::string title_;
};
