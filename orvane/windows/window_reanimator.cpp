// The window reanimator: window information and controls from GUI descriptions.
#include "orvane/windows/window_reanimator.h"

#include <new>

#include "orvane/controls/check_box.h"
#include "orvane/controls/colour_button.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/progress_bar.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/radio_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/controls/tabs.h"
#include "orvane/core/application.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/lists/list.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/gui_window_object.h"
#include "orvane/resources/picture.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace Orvane::details {

// Turns parsed window descriptions into window settings and live controls. Each load builds or
// fetches the file's tree, finds the named window in it and has the description create its
// controls; CreateControlFromObject then picks the method for each kind. gCurrentWindow names the
// window being filled and is null outside a load, when no control can be made. Together with
// currentTree_, embedding_ and container_ it is shared state, so loads must run one at a time, and
// one must not start inside another.
OVWindow* gCurrentWindow = nullptr;

namespace {

// Set by the first call of Instance() and cleared by the destructor of that same object.
OVWindowReanimator* gReanimator = nullptr;

// The "type" of a window description as window type and flag bits.
struct WindowTypeRow {
  int32_t fileType;
  int32_t windowType;
  uint32_t flags;
};
// None of these flags includes kResizeableFlag, so only the description decides on resizing: a
// window of file type 1 has flags 10, or 11 when it is resizeable.
constexpr WindowTypeRow kWindowTypes[] = {
    {1, 2, 10},
    {2, 3, 0},
    {3, 4, 24},
};
constexpr uint32_t kResizeableFlag = 1;

// The application's name serves as the folder in which its description files are looked up.
std::string ApplicationFolder() { return OVApplication::Instance()->GetApplicationName(); }

// Tree 0 means that no file was loaded. The pointer starts as null and is itself the answer: it
// stays null when GetWindow finds no such window.
OVGUIWindowObject* FindWindow(uint32_t tree, const std::string& name) {
  if (tree == 0) return nullptr;
  OVGUIWindowObject* window = nullptr;
  OVGUIParserManager::Instance()->GetWindow(tree, name, window);
  return window;
}

// The menu of the current tree named by the description's pop-up menu signature.
OVGUIMenuObject* FindPopupMenu(uint32_t tree, const OVGUIControlObject& d) {
  // Menus are looked up in the same tree as the controls, so a pop-up can only use a menu
  // described in its own file.
  OVGUITree* found = OVGUIParserManager::Instance()->FindTree(tree);
  return found ? found->FindMenu(d.popupMenuSignature) : nullptr;
}

// Small controls take the small variant of the two normal font types.
OVControlFontType FontTypeFor(const OVGUIControlObject& d) {
  uint32_t type = d.fontType;
  // Types 1 and 2 become 3 and 4; any other type is kept even for a small control, so a small
  // control of type 2 gets 4 and one of type 5 stays 5.
  if (d.small && (type == 1 || type == 2)) type += 2;
  return static_cast<OVControlFontType>(type);
}

}  // namespace

OVWindowReanimator* OVWindowReanimator::Instance() {
  // Made on first use and without a lock, so the first call must not race with another.
  if (!gReanimator) gReanimator = new OVWindowReanimator();  // kept for the process
  return gReanimator;
}

OVWindowReanimator::~OVWindowReanimator() {
  // Destroying some other reanimator leaves the shared one in place.
  if (gReanimator == this) gReanimator = nullptr;
}

// When the file or the window is not found this returns false and leaves type, flags, bounds and
// title as the caller had them.
bool OVWindowReanimator::GetWindowInfoFromFile(const std::string& file,
                                               const std::string& windowName, int32_t& type,
                                               uint32_t& flags, OVRect& bounds,
                                               std::string& title) {
  currentTree_ = OVGUIParserManager::Instance()->CreateTreeFromFile(ApplicationFolder(), file);
  OVGUIWindowObject* window = FindWindow(currentTree_, windowName);
  if (!window) return false;
  // A description type missing from the table leaves type and flags at 0, and the call still
  // succeeds.
  type = 0;
  flags = 0;
  for (const WindowTypeRow& row : kWindowTypes) {
    if (row.fileType != window->GetType()) continue;
    type = row.windowType;
    flags = row.flags;
  }
  // Has to follow the loop, because a matching row assigns flags as a whole and would wipe this
  // bit.
  if (window->IsResizeable()) flags |= kResizeableFlag;
  bounds = window->GetBounds();
  window->GetWindowTitle(title);
  return true;
}

bool OVWindowReanimator::CreateWindowControlsFromFile(const std::string& file,
                                                      const std::string& windowName,
                                                      OVWindow* window) {
  // A plain load never embeds, so controls stay where their constructors put them unless they
  // belong to a tab panel.
  embedding_ = false;
  container_ = nullptr;
  currentTree_ = OVGUIParserManager::Instance()->CreateTreeFromFile(ApplicationFolder(), file);
  OVGUIWindowObject* description = FindWindow(currentTree_, windowName);
  if (!description) {
    gCurrentWindow = nullptr;
    return false;
  }
  // With a null window the description is still walked, but CreateControlFromObject returns at
  // once each time and nothing is made.
  gCurrentWindow = window;
  const bool made = description->CreateControls();
  gCurrentWindow = nullptr;
  return made;
}

// Fills an existing control instead of a window: top-level controls of the description are moved
// into container. The container must already belong to a window, since the new controls are
// constructed in that window; without one the answer is false.
bool OVWindowReanimator::CreateAndEmbedControlsFromFile(const std::string& file,
                                                        const std::string& windowName,
                                                        OVControl* container) {
  embedding_ = true;
  container_ = container;
  currentTree_ = OVGUIParserManager::Instance()->CreateTreeFromFile(ApplicationFolder(), file);
  bool made = false;
  OVGUIWindowObject* description = FindWindow(currentTree_, windowName);
  if (description && container) {
    gCurrentWindow = container->GetOwningWindow();
    if (gCurrentWindow) made = description->CreateControls();
  }
  // Reached on success and failure alike, as nothing above returns early, so no container pointer
  // is kept after the call.
  embedding_ = false;
  container_ = nullptr;
  gCurrentWindow = nullptr;
  return made;
}

// Trees are shared by file name, so this drops the one that all loads of that file use; the next
// load of the name asks for the tree again.
void OVWindowReanimator::ReleaseFile(const std::string& file) {
  OVGUIParserManager::Instance()->DestroyTree(file);
}

// The results of the Create methods are not looked at, so a control that cannot be made does not
// stop those after it.
void OVWindowReanimator::CreateControlFromObject(const OVGUIControlObject& d) {
  if (!gCurrentWindow) return;
  OVWindow& window = *gCurrentWindow;
  switch (d.controlKind) {
    case kOVGUIPushButton:
      CreatePushButton(d, window);
      break;
    case kOVGUIEditText:
      CreateEditText(d, window);
      break;
    case kOVGUIStaticText:
      CreateStaticText(d, window);
      break;
    case kOVGUIRadioButton:
      CreateRadioButton(d, window);
      break;
    case kOVGUICheckBox:
      CreateCheckBox(d, window);
      break;
    case kOVGUITabs:
      CreateTabs(d, window);
      break;
    case kOVGUIPicture:
      CreatePicture(d, window);
      break;
    case kOVGUISlider:
      CreateSlider(d, window);
      break;
    case kOVGUIGroupBox:
      CreateGroupBox(d, window);
      break;
    case kOVGUIPopupList:
      CreatePopupList(d, window);
      break;
    case kOVGUIProgressBar:
      CreateProgressBar(d, window);
      break;
    case kOVGUISeparatorLine:
      CreateSeparatorLine(d, window);
      break;
    case kOVGUIUserRect:
      CreateUserRect(d, window);
      break;
    case kOVGUIList:
      CreateList(d, window);
      break;
    case kOVGUIList1D:
      CreateList1D(d, window);
      break;
    case kOVGUIListHierarchic:
      CreateListHierarchic(d, window);
      break;
    case kOVGUIDisclosureTriangle:
      CreateDisclosureTriangle(d, window);
      break;
    case kOVGUIPanelButton:
      CreatePanelButton(d, window);
      break;
    case kOVGUIMenuPanelButton:
      CreateMenuPanelButton(d, window);
      break;
    case kOVGUIColourButton:
      CreateColourButton(d, window);
      break;
    case kOVGUIStepper:
      CreateStepper(d, window);
      break;
    case kOVGUIImageWell:
      CreateImageWell(d, window);
      break;
    case kOVGUIURLStaticText:
      CreateURLStaticText(d, window);
      break;
    case kOVGUIMultilineEditText:
      CreateMultilineEditText(d, window);
      break;
    default:
      // Tab panels make nothing themselves; their children are made afterwards.
      break;
  }
}

// The pattern of most Create methods below: pass the constructor a copy of the bounds, so the
// description stays as it was read, return false when memory runs out, then apply the common
// attributes. The control is given its window on construction, and no pointer to it is kept here.
bool OVWindowReanimator::CreatePushButton(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* button = new (std::nothrow) OVPushButton(bounds, d.title, window, d.small);
  if (!button) return false;
  if (d.defaultButton) window.SetDefaultButton(button);
  SetupCommonControlAttributes(d, button);
  return true;
}

bool OVWindowReanimator::CreateEditText(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* field = new (std::nothrow) OVEditText(bounds, d.title, window, d.small);
  if (!field) return false;
  SetupCommonControlAttributes(d, field);
  return true;
}

bool OVWindowReanimator::CreateStaticText(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* text = new (std::nothrow) OVStaticText(bounds, d.title, window, d.small);
  if (!text) return false;
  SetupCommonControlAttributes(d, text);
  // Alignment and font are set for static texts only, plain and URL; other kinds keep the font
  // their constructor chose.
  text->SetFontAlignment(d.textAlignment);
  text->SetFontType(FontTypeFor(d));
  return true;
}

bool OVWindowReanimator::CreateRadioButton(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  // A copy: a group of 0 gives this button a new group without touching the description.
  uint32_t group = d.radioButtonGroup;
  auto* radio =
      new (std::nothrow) OVRadioButton(bounds, d.title, d.initialValue, group, window, d.small);
  if (!radio) return false;
  SetupCommonControlAttributes(d, radio);
  return true;
}

bool OVWindowReanimator::CreateCheckBox(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* box = new (std::nothrow) OVCheckBox(bounds, d.title, d.initialValue, window, d.small);
  if (!box) return false;
  SetupCommonControlAttributes(d, box);
  return true;
}

bool OVWindowReanimator::CreateTabs(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  std::vector<OVTabContentEntry> entries;
  // A negative count makes no tabs.
  for (int32_t tab = 1; tab <= d.numTabPanels; ++tab) {
    OVTabContentEntry entry;
    // Panels count from 1, and one without a name gets its number as label: an unnamed second
    // panel reads "Tab 2".
    if (!d.GetTabPanelName(static_cast<uint32_t>(tab), entry.label))
      entry.label = "Tab " + std::to_string(tab);
    entries.push_back(entry);
  }
  auto* tabs = new (std::nothrow) OVTabs(bounds, entries, window, d.small);
  if (!tabs) return false;
  // Gives the tabs their signature, which must happen before the controls on their panels are
  // made: those find their tabs by that signature.
  SetupCommonControlAttributes(d, tabs);
  return true;
}

bool OVWindowReanimator::CreatePicture(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* picture = new (std::nothrow) OVPicture(bounds, window);
  if (!picture) return false;
  SetupCommonControlAttributes(d, picture);
  // An empty folder: the application's own resources.
  picture->SetImage(std::string(), d.imageName);
  return true;
}

bool OVWindowReanimator::CreateSlider(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  // A tick count of 0 turns the ticks off; 5 passes true and 5.
  auto* slider = new (std::nothrow)
      OVSlider(bounds, d.minimumValue, d.maximumValue, d.initialValue, d.sliderTickCount != 0,
               d.sliderTickCount, d.sliderPointing, window, d.small);
  if (!slider) return false;
  SetupCommonControlAttributes(d, slider);
  return true;
}

bool OVWindowReanimator::CreateGroupBox(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* group = new (std::nothrow) OVPrimaryGroup(bounds, d.title, window, d.small);
  if (!group) return false;
  SetupCommonControlAttributes(d, group);
  return true;
}

bool OVWindowReanimator::CreatePopupList(const OVGUIControlObject& d, OVWindow& window) {
  // The items come from a menu of the same file: without a tree there is no list at all.
  if (currentTree_ == 0) return false;
  OVRect bounds = d.bounds;
  // The list starts empty because its entries are appended one by one below.
  const std::vector<OVPopupListItem> none;
  auto* list = new (std::nothrow) OVPopupList(bounds, none, window, d.small);
  if (!list) return false;
  SetupCommonControlAttributes(d, list);
  // A menu that is not found leaves the list empty, and the control still counts as made.
  if (OVGUIMenuObject* menu = FindPopupMenu(currentTree_, d)) {
    std::vector<OVMenuItem> menuItems;
    menu->GetMenuItems(menuItems);
    std::vector<OVPopupListItem> items;
    ConvertMenuItemsToPopupListItems(menuItems, items);
    // All items must be in before the initial value is looked at, as it is checked against their
    // number: with 3 items a value of 3 picks the last, while 0 or 4 keeps the first.
    for (OVPopupListItem& item : items) list->AppendAnItem(item);
  }
  // The first item became current with the first append; a described choice replaces it
  // quietly, as the file's state is not a user's pick. Out of range keeps the first.
  if (d.initialValue > 0 && static_cast<uint32_t>(d.initialValue) <= list->GetNumberOfItems())
    list->SetValue(d.initialValue, 0);
  return true;
}

bool OVWindowReanimator::CreateProgressBar(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* bar = new (std::nothrow)
      OVProgressBar(bounds, d.minimumValue, d.maximumValue, d.initialValue, window, d.small);
  if (!bar) return false;
  SetupCommonControlAttributes(d, bar);
  return true;
}

bool OVWindowReanimator::CreateSeparatorLine(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* line = new (std::nothrow) OVSeparatorLine(bounds, window, d.small);
  if (!line) return false;
  SetupCommonControlAttributes(d, line);
  return true;
}

bool OVWindowReanimator::CreateUserRect(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* pane = new (std::nothrow) OVPane(bounds, window, d.small);
  if (!pane) return false;
  SetupCommonControlAttributes(d, pane);
  return true;
}

bool OVWindowReanimator::CreateList(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* list = new (std::nothrow) OVList(bounds, window, d.listHasColumnHeaders, d.small);
  if (!list) return false;
  SetupCommonControlAttributes(d, list);
  return true;
}

bool OVWindowReanimator::CreateList1D(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  // The column type comes from the description here, whereas a hierarchic list always gets a text
  // column.
  auto* list = new (std::nothrow) OV1DList(bounds, static_cast<OVListColumnType>(d.listType),
                                           window, d.listHasColumnHeaders, d.small);
  if (!list) return false;
  SetupCommonControlAttributes(d, list);
  return true;
}

bool OVWindowReanimator::CreateListHierarchic(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* list = new (std::nothrow)
      OV1DHierarchicList(bounds, kOVListColumnText, window, d.listHasColumnHeaders, d.small);
  if (!list) return false;
  SetupCommonControlAttributes(d, list);
  return true;
}

bool OVWindowReanimator::CreateDisclosureTriangle(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* triangle =
      new (std::nothrow) OVDisclosureTriangle(bounds, d.initialValue != 0, window, d.small);
  if (!triangle) return false;
  SetupCommonControlAttributes(d, triangle);
  return true;
}

bool OVWindowReanimator::CreatePanelButton(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* button = new (std::nothrow)
      OVPanelButton(bounds, static_cast<OVPanelButtonBehaviour>(d.panelButtonBehaviour), d.title,
                    window, d.small);
  if (!button) return false;
  SetupCommonControlAttributes(d, button);
  return true;
}

bool OVWindowReanimator::CreateMenuPanelButton(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* button =
      new (std::nothrow) OVMenuPanelButton(bounds, d.title, nullptr, 1, 1, window, d.small);
  if (!button) return false;
  SetupCommonControlAttributes(d, button);
  if (!d.panelButtonHasMenu) return true;
  // The empty menu is attached first so that the described items have a menu to go into. If no
  // description of a menu is found, the button keeps this empty one and the result is still true.
  if (auto* menu = new (std::nothrow) OVMenu()) button->SetMenu(*menu, 1);
  if (OVGUIMenuObject* described = FindPopupMenu(currentTree_, d)) {
    std::vector<OVMenuItem> items;
    described->GetMenuItems(items);
    for (OVMenuItem& item : items) button->AppendAMenuItem(item);
  }
  return true;
}

bool OVWindowReanimator::CreateColourButton(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* button = new (std::nothrow) OVColourButton(bounds, window, d.small);
  if (!button) return false;
  SetupCommonControlAttributes(d, button);
  return true;
}

bool OVWindowReanimator::CreateStepper(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* stepper = new (std::nothrow)
      OVStepper(bounds, d.minimumValue, d.maximumValue, d.initialValue, 0, window, d.small);
  if (!stepper) return false;
  SetupCommonControlAttributes(d, stepper);
  return true;
}

bool OVWindowReanimator::CreateImageWell(const OVGUIControlObject&, OVWindow&) { return false; }

bool OVWindowReanimator::CreateURLStaticText(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  // Without a URL of its own the text doubles as the address. Both choices are strings of the
  // description, so the reference makes no copy and stays valid throughout.
  const std::string& address = d.url.empty() ? d.title : d.url;
  auto* text = new (std::nothrow) OVURLStaticText(bounds, d.title, address, window, d.small);
  if (!text) return false;
  SetupCommonControlAttributes(d, text);
  text->SetFontAlignment(d.textAlignment);
  text->SetFontType(FontTypeFor(d));
  return true;
}

bool OVWindowReanimator::CreateMultilineEditText(const OVGUIControlObject& d, OVWindow& window) {
  OVRect bounds = d.bounds;
  auto* field = new (std::nothrow) OVMultilineEditText(bounds, window, d.small);
  if (!field) return false;
  SetupCommonControlAttributes(d, field);
  return true;
}

// Places the control by what its parent is. On a tab panel it goes into the tabs that own the
// panel; with no parent, or one that is not a control, it may go into the container; under any
// other control it stays where its constructor put it. The signature comes first, so that the
// control can be found by it from then on.
void OVWindowReanimator::SetupCommonControlAttributes(const OVGUIControlObject& d,
                                                      OVControl* control) {
  if (!control) return;
  control->SetSignature(d.signature);
  control->SetTooltip(d.tooltip);
  // The kind is tested before the cast, which is valid only when the parent really is a control
  // description.
  const OVGUIBaseObject* parent = d.GetParent();
  const bool inTabPanel =
      parent && parent->GetKind() == kOVGUIControlKind &&
      static_cast<const OVGUIControlObject*>(parent)->controlKind == kOVGUITabPanel;
  if (inTabPanel) {
    // Either part is enough to name an owner: code 0 with number 7 counts, and only 0 in both
    // means none.
    const bool hasOwner = d.tabPanelOwner.code != 0 || d.tabPanelOwner.number != 0;
    OVWindow* window = control->GetOwningWindow();
    if (hasOwner && window) {
      // Finds the tabs only if they were made earlier in the same window. The cast yields null for
      // a control of another kind with that signature, and then nothing is embedded.
      auto* tabs = dynamic_cast<OVTabs*>(window->GetControlByID(d.tabPanelOwner));
      const auto tab = static_cast<uint8_t>(d.tabPanelIndex);
      // Index 0 or one past the tabs leaves the control where its constructor put it.
      if (tabs && tab >= 1 && tab <= tabs->GetNumberOfPanes())
        tabs->EmbedControlInTab(control, tab, 0);
    }
  } else if (!parent || parent->GetKind() != kOVGUIControlKind) {
    HandleEmbedding(control);
  }
  // Comes after the placing and applies to every case above, including a control that was not
  // moved.
  if (!d.visible) control->Hide();
}

// Does nothing in a plain load. In an embedding one only top-level controls come here: a set of
// tabs moves into the container, while the controls on its panels go into the tabs instead.
void OVWindowReanimator::HandleEmbedding(OVControl* control) {
  if (embedding_ && container_ && control) control->SetContainer(container_);
}

// Appends one entry for each menu item, in order, so that positions agree with the description's
// initial value. Only the text is carried over, not commands or shortcuts, and entries already in
// popupItems stay.
void OVWindowReanimator::ConvertMenuItemsToPopupListItems(
    const std::vector<OVMenuItem>& menuItems, std::vector<OVPopupListItem>& popupItems) {
  for (const OVMenuItem& menuItem : menuItems) {
    OVPopupListItem item;
    item.SetText(menuItem.GetText());
    popupItems.push_back(item);
  }
}

}  // namespace Orvane::details
