// apPreviewWindowManager: the small floating preview windows, one per previewed node and one per
// image file, each forgotten when it closes; all close when another project opens or the main
// window closes.
#pragma once

#include <map>

#include "nxlib/foundation/string.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;
namespace Orvane {
class OVWindow;
}

class apPreviewWindowManager : public Orvane::OVMessenger,
                               public Orvane::OVSingleton<apPreviewWindowManager> {
 public:
  // Node windows, image windows: their sizes, types and flags.
  static constexpr int kNodeWindowSize = 350;
  static constexpr int kImageWindowOrigin = 100;
  static constexpr int kImageWindowSize = 300;

  // Nothing for no node, an atmosphere shader, no main window or no project; an open window
  // of the node comes to the front instead.
  void OpenShaderPreviewWindow(nxBase* node, Orvane::OVWindow* parent);
  // Titled with the path's file name (useFileName 1) or the title, then " Preview"; nothing
  // for an empty path or without a main window.
  void OpenImagePreviewWindow(const nxString& path, Orvane::OVWindow* parent,
                              unsigned char useFileName, const nxString& title);
  bool BringShaderPreviewWindowToFront(nxBase* node);
  bool BringImagePreviewWindowToFront(const nxString& path);
  // Closes every window; each leaves its map as it reports closing.
  void CloseAllPreviewWindows();
  void CloseAllPreviewWindowsOnClose();

  // 14 from a listed window forgets it; 25002 from a previewed node closes its window.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const std::map<nxBase*, Orvane::OVWindow*>& GetShaderPreviewWindows() const {
    return m_shaderPreviewWindows;
  }
  const std::map<nxString, Orvane::OVWindow*>& GetImagePreviewWindows() const {
    return m_imagePreviewWindows;
  }

 private:
  void OnPreviewedNodeDestroyed(Orvane::OVMessenger* sender);
  void OnPreviewWindowClosed(Orvane::OVMessenger* sender);

  // The windows belong to the framework's window system.
  std::map<nxBase*, Orvane::OVWindow*> m_shaderPreviewWindows;
  std::map<nxString, Orvane::OVWindow*> m_imagePreviewWindows;
};
