// LV2UndoWindow: the undo history window: every entry by its description, oldest at the top,
// the memory the history takes, and a button that undoes everything above the selected entry.
#pragma once

#include <memory>
#include <string>

#include "orvane/windows/window.h"

namespace Orvane {
class OV1DList;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

class LV2UndoWindow : public Orvane::OVWindow {
 public:
  static constexpr const char* kTitle = "Undo History";
  static constexpr const char* kButtonTitle = "Undo to Selection";
  static constexpr const char* kButtonTooltip =
      "Click to undo all operations up to, but not including, the selected item.";
  static constexpr const char* kMemoryPrefix = "Memory used: ";
  static constexpr int kButtonWidth = 118;
  static constexpr int kMinimumHeight = 160;

  LV2UndoWindow(Orvane::OVCommander* commander, int32_t windowType, uint32_t flags,
                const Orvane::OVRect& bounds, const std::string& title);
  ~LV2UndoWindow() override;

  // Builds and places the controls, fills the list and follows the history.
  void Setup() override;
  // A closed window no longer follows the history.
  void HandleClose() override;
  // Skipped while the window itself undoes.
  void RefreshList();
  void UpdateMemoryText();
  // Undoes every entry newer than the selected one, refilling the list once at the end.
  void HandleUndoToSelection();

  Orvane::OV1DList* GetList() const { return list.get(); }
  Orvane::OVPushButton* GetUndoToSelectionButton() const { return undoToSelectionButton.get(); }
  Orvane::OVStaticText* GetMemoryText() const { return memoryText.get(); }
  bool IsBusy() const { return busy; }

 private:
  std::unique_ptr<Orvane::OV1DList> list;
  std::unique_ptr<Orvane::OVPushButton> undoToSelectionButton;
  std::unique_ptr<Orvane::OVStaticText> memoryText;
  bool busy = false;
};
