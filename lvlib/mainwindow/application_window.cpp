// The application's main window.
#include "lvlib/mainwindow/application_window.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "orvane/window_manager.h"

apApplicationWindow::apApplicationWindow(Orvane::OVCommander* commander, int windowType,
                                         int attributes, const Orvane::OVRect& bounds,
                                         const std::string& title)
    : Orvane::OVWindow(commander, windowType),
      attributes_(attributes),
      bounds_(bounds),
      title_(title) {}

apApplicationWindow::~apApplicationWindow() {
  if (created_) Orvane::OVWindowManager::Instance()->RemoveMainWindow(this);
}

void apApplicationWindow::Create() {
  if (!created_) {
    Orvane::OVWindowManager::Instance()->AddMainWindow(this);
    created_ = true;
  }
  Setup();
}

void apApplicationWindow::Setup() {}

void apApplicationWindow::SetProjectViewUpdatesSuspended(bool suspended) {
  projectViewUpdatesSuspended_ = suspended ? 1 : 0;
  LV2SendMessageToCore(this, suspended ? kNetworkBeginUpdateMessage : kNetworkEndUpdateMessage,
                       nullptr);
}
