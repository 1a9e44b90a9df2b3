// LV2NavigationManager: the one preview pane the on-screen navigation controls steer, and
// LV2NavigationCommand, the data every navigation message carries.
#pragma once

#include <cstdint>

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class apSeeView;
class apSeeViewGLWidget;

// The data of every navigation message, built on the sender's stack (delivery is synchronous).
struct LV2NavigationCommand {
  uint32_t speed = 0;  // the sending control's speed id (10086 to 10090); 0 for resets and stop
  double dx = 0.0;     // the click-move vector, right and up positive; only for click moves
  double dy = 0.0;
  apSeeViewGLWidget* target = nullptr;  // the canvas meant, or null for the connected preview
};

// Every press, click or drag of a navigation control becomes one message from here; only the
// connected pane's navigation handler listens, and repeats the action until the stop message.
class LV2NavigationManager : public Orvane::OVMessenger,
                             public Orvane::OVSingleton<LV2NavigationManager> {
 public:
  LV2NavigationManager() = default;
  ~LV2NavigationManager() override;

  // The pane whose canvas gained the focus: a different connected pane is stopped and let go
  // first; connecting the connected pane again leaves it hearing each message once.
  void SetCurrentView(apSeeView* pane);
  // A pane being destroyed: forgotten when it is the connected one. Nothing is sent and no
  // listening undone, as its handler goes with it.
  void ForgetView(apSeeView* pane) {
    if (current_ == pane) current_ = nullptr;
  }
  apSeeView* GetCurrentView() const { return current_; }

  // One sender per navigation message; a null target means whichever preview is connected.
  void MoveForward(const uint32_t& speed, apSeeViewGLWidget* target);
  void MoveBackward(const uint32_t& speed, apSeeViewGLWidget* target);
  void MoveLeft(const uint32_t& speed, apSeeViewGLWidget* target);
  void MoveRight(const uint32_t& speed, apSeeViewGLWidget* target);
  void RotateLeft(const uint32_t& speed, apSeeViewGLWidget* target);
  void RotateRight(const uint32_t& speed, apSeeViewGLWidget* target);
  void TiltUp(const uint32_t& speed, apSeeViewGLWidget* target);
  void TiltDown(const uint32_t& speed, apSeeViewGLWidget* target);
  void ZoomIn(const uint32_t& speed, apSeeViewGLWidget* target);
  void ZoomOut(const uint32_t& speed, apSeeViewGLWidget* target);
  void MoveUp(const uint32_t& speed, apSeeViewGLWidget* target);
  void MoveDown(const uint32_t& speed, apSeeViewGLWidget* target);
  void DragMove(const uint32_t& speed, apSeeViewGLWidget* target);
  void DragMoveAlt(const uint32_t& speed, apSeeViewGLWidget* target);
  void BankLeft(const uint32_t& speed, apSeeViewGLWidget* target);
  void BankRight(const uint32_t& speed, apSeeViewGLWidget* target);
  void ClickMove(const uint32_t& speed, double dx, double dy, apSeeViewGLWidget* target);
  void ResetBank(apSeeViewGLWidget* target);
  void ResetRotation(apSeeViewGLWidget* target);
  void ResetZoom(apSeeViewGLWidget* target);
  void ResetAltitude(apSeeViewGLWidget* target);
  void ResetTilt(apSeeViewGLWidget* target);
  void Stop(apSeeViewGLWidget* target);

  // The sender of the movement message with this id (10069 to 10084), or null for any other
  // id; the panels' buttons are named by these ids.
  using MoveSender = void (LV2NavigationManager::*)(const uint32_t&, apSeeViewGLWidget*);
  static MoveSender MoveSenderFor(int id);
  // The sender of the reset with this id (10091 to 10095), or null.
  using ResetSender = void (LV2NavigationManager::*)(apSeeViewGLWidget*);
  static ResetSender ResetSenderFor(int id);

 private:
  void Send(uint32_t id, uint32_t speed, apSeeViewGLWidget* target);

  apSeeView* current_ = nullptr;  // not owned
};
