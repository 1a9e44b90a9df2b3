// OVWindowReanimator: turns GUI descriptions into live windows and controls. A window built from
// a description asks it for its type, flags, bounds and title, then for its controls; a control
// can ask it to build a described window's controls inside itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
class OVMenuItem;
class OVPopupListItem;
class OVWindow;
}  // namespace Orvane

namespace Orvane::details {

class OVGUIControlObject;

// The window that receives the controls being made; set only while a window description builds
// its controls. Control descriptions that arrive while it is null make nothing.
extern OVWindow* gCurrentWindow;

class OVWindowReanimator : public OVObject {
 public:
  // Made on the first call; destroying it lets the next call make a new one.
  static OVWindowReanimator* Instance();

  OVWindowReanimator() = default;
  OVWindowReanimator(const OVWindowReanimator&) = delete;
  OVWindowReanimator& operator=(const OVWindowReanimator&) = delete;
  ~OVWindowReanimator() override;

  // The out values stay untouched when the file yields no tree or no window of that name.
  bool GetWindowInfoFromFile(const std::string& file, const std::string& windowName, int32_t& type,
                             uint32_t& flags, OVRect& bounds, std::string& title);
  // False without tree, window description or controls.
  bool CreateWindowControlsFromFile(const std::string& file, const std::string& windowName,
                                    OVWindow* window);
  // Builds into the container's own window and puts the top-level controls into the container.
  bool CreateAndEmbedControlsFromFile(const std::string& file, const std::string& windowName,
                                      OVControl* container);
  // Destroys the kept description tree of that file name, if any.
  void ReleaseFile(const std::string& file);

  // Makes the described control in gCurrentWindow; called for each description in document
  // order.
  void CreateControlFromObject(const OVGUIControlObject& description);

  bool CreatePushButton(const OVGUIControlObject& d, OVWindow& window);
  bool CreateEditText(const OVGUIControlObject& d, OVWindow& window);
  bool CreateStaticText(const OVGUIControlObject& d, OVWindow& window);
  bool CreateRadioButton(const OVGUIControlObject& d, OVWindow& window);
  bool CreateCheckBox(const OVGUIControlObject& d, OVWindow& window);
  bool CreateTabs(const OVGUIControlObject& d, OVWindow& window);
  bool CreatePicture(const OVGUIControlObject& d, OVWindow& window);
  bool CreateSlider(const OVGUIControlObject& d, OVWindow& window);
  bool CreateGroupBox(const OVGUIControlObject& d, OVWindow& window);
  bool CreatePopupList(const OVGUIControlObject& d, OVWindow& window);
  bool CreateProgressBar(const OVGUIControlObject& d, OVWindow& window);
  bool CreateSeparatorLine(const OVGUIControlObject& d, OVWindow& window);
  bool CreateUserRect(const OVGUIControlObject& d, OVWindow& window);
  bool CreateList(const OVGUIControlObject& d, OVWindow& window);
  bool CreateList1D(const OVGUIControlObject& d, OVWindow& window);
  bool CreateListHierarchic(const OVGUIControlObject& d, OVWindow& window);
  bool CreateDisclosureTriangle(const OVGUIControlObject& d, OVWindow& window);
  bool CreatePanelButton(const OVGUIControlObject& d, OVWindow& window);
  bool CreateMenuPanelButton(const OVGUIControlObject& d, OVWindow& window);
  bool CreateColourButton(const OVGUIControlObject& d, OVWindow& window);
  bool CreateStepper(const OVGUIControlObject& d, OVWindow& window);
  bool CreateImageWell(const OVGUIControlObject& d, OVWindow& window);
  bool CreateURLStaticText(const OVGUIControlObject& d, OVWindow& window);
  bool CreateMultilineEditText(const OVGUIControlObject& d, OVWindow& window);

  // Signature, tooltip, placement (window, container or tab) and visibility.
  void SetupCommonControlAttributes(const OVGUIControlObject& description, OVControl* control);
  // While embedding, the container takes the control; otherwise nothing.
  void HandleEmbedding(OVControl* control);
  // One pop-up item per menu item, carrying only its text.
  void ConvertMenuItemsToPopupListItems(const std::vector<OVMenuItem>& menuItems,
                                        std::vector<OVPopupListItem>& popupItems);

  uint32_t GetCurrentTree() const { return currentTree_; }
  bool IsEmbedding() const { return embedding_; }

 private:
  uint32_t currentTree_ = 0;
  bool embedding_ = false;
  OVControl* container_ = nullptr;  // not owned; set only while embedding
};

}  // namespace Orvane::details
