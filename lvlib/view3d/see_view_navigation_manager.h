// apSeeViewNavigationManager: a preview pane's navigation handler, turning navigation messages
// and keys into steps of the node its canvas looks through, repeated every 50 ms until a stop,
// each held action one undo step.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/view3d/navigation_manager.h"
#include "ovmessenger/messenger.h"

class apSeeView;
class apSeeViewGLWidget;
class LV2ViewerNodeManipUndoObject;
namespace Orvane {
class OVKeyEvent;
class OVTimer;
}  // namespace Orvane

class apSeeViewNavigationManager : public Orvane::OVMessenger {
 public:
  static constexpr uint32_t kRepeatInterval = 50;  // ms

  apSeeViewNavigationManager();
  apSeeViewNavigationManager(const apSeeViewNavigationManager&) = delete;
  apSeeViewNavigationManager& operator=(const apSeeViewNavigationManager&) = delete;
  ~apSeeViewNavigationManager() override;

  void SetPane(apSeeView* pane) { pane_ = pane; }
  apSeeView* GetPane() const { return pane_; }
  // The pane's canvas, null without pane or canvas.
  apSeeViewGLWidget* GetCanvas() const;

  // Ends the running action at once: the timer stops, its undo step is added and the camera
  // token ended.
  void Cancel();
  // The navigation messages of LV2NavigationManager; data an LV2NavigationCommand or none.
  void HandleNavigationMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // Keys bound to the preview's navigation actions; true when the key was used.
  bool HandleKeyEvent(const Orvane::OVKeyEvent& event);
  // One step of an action for a target canvas (null: the pane's), opening its undo step when
  // none runs and adding it on a stop; starts or stops the repeat timer.
  void PerformAction(uint32_t action, float speed, double dx, double dy, apSeeViewGLWidget* target);

  // The step of an action at a speed id: units (moves) or degrees (turns); 0 for the others.
  static float SpeedFactor(uint32_t action, uint32_t speedId);
  static bool IsMove(uint32_t action);
  static bool IsTurn(uint32_t action);

  uint32_t GetCurrentAction() const { return currentAction_; }
  float GetSpeedFactor() const { return speedFactor_; }
  uint32_t GetKeySpeed() const { return keySpeed_; }
  Orvane::OVTimer* GetRepeatTimer() const { return timer_.get(); }
  const std::shared_ptr<LV2ViewerNodeManipUndoObject>& GetPendingUndo() const {
    return pendingUndo_;
  }

 private:
  // The speed factor of an action, telling the canvas whether the slowest speed is in use.
  float ComputeSpeedFactor(uint32_t action, uint32_t speedId);
  void HandleTimerFired();
  void Step(apSeeViewGLWidget& canvas, uint32_t action, float speed, double dx, double dy);
  void AddPendingUndo();

  apSeeView* pane_ = nullptr;  // the owner
  uint32_t currentAction_ = kNavStopMessage;
  float speedFactor_ = 0.0f;
  uint32_t keySpeed_ = kNavSpeedNormalMessage;
  double clickX_ = 0.0, clickY_ = 0.0;
  std::unique_ptr<Orvane::OVTimer> timer_;
  std::shared_ptr<LV2ViewerNodeManipUndoObject> pendingUndo_;
};
