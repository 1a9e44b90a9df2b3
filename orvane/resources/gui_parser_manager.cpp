// The GUI parser manager and the XML reader's callbacks; the one file here that knows expat.
#include "orvane/resources/gui_parser_manager.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_parse_helpers.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/gui_window_object.h"
#include "orvane/resources/resource_manager.h"

namespace Orvane::details {

namespace {

using WindowText = bool (OVGUIWindowObject::*)(const char*, int);
using ControlText = bool (OVGUIControlObject::*)(const char*, int);

// The properties a "string", "int" or "bool" element names, with the parse state code of its
// text and what takes the text on a window or a control (tab panels count as controls).
struct Property {
  // Doubles as the parse state while the element is open, so it must be unique in the table and
  // differ from kOVGUIParseIdle and kOVGUIParseFailed; the text handler ignores text in those two
  // states.
  uint32_t code;
  const char* element;
  const char* name;
  // A null handler here or in control means that the property does not apply to that kind of
  // object; ParsePropertyText then drops the text without failing the parse.
  WindowText window;
  ControlText control;
};

// A new property needs just a row here: ParsePropertyElement searches by element and name,
// FindProperty by code. The element must match the property's type, so <int name="title"> is
// refused.
const Property kProperties[] = {
    {3, "string", "title", &OVGUIWindowObject::ParseTitleTag, &OVGUIControlObject::ParseTitleTag},
    {4, "int", "initialValue", nullptr, &OVGUIControlObject::ParseInitialValueTag},
    {5, "int", "maximumValue", nullptr, &OVGUIControlObject::ParseMaximumValueTag},
    {6, "int", "minimumValue", nullptr, &OVGUIControlObject::ParseMinimumValueTag},
    {7, "bool", "isVisible", nullptr, &OVGUIControlObject::ParseIsVisibleTag},
    {8, "bool", "isActive", nullptr, &OVGUIControlObject::ParseIsActiveTag},
    {9, "bool", "isDefault", nullptr, &OVGUIControlObject::ParseIsDefaultTag},
    {10, "string", "tooltip", nullptr, &OVGUIControlObject::ParseTooltipTag},
    {11, "int", "radioButtonGroup", nullptr, &OVGUIControlObject::ParseRadioButtonGroupTag},
    {12, "int", "numTabPanels", nullptr, &OVGUIControlObject::ParseNumTabPanelsTag},
    {13, "string", "sliderOrientation", nullptr, &OVGUIControlObject::ParseSliderOrientationTag},
    {14, "int", "numSliderTicks", nullptr, &OVGUIControlObject::ParseSliderNumTicksTag},
    {15, "bool", "isLive", nullptr, &OVGUIControlObject::ParseIsLiveTag},
    {16, "string", "panelButtonBehaviour", nullptr,
     &OVGUIControlObject::ParsePanelButtonBehaviourTag},
    {17, "bool", "panelButtonHasMenu", nullptr, &OVGUIControlObject::ParsePanelButtonHasMenuTag},
    {18, "string", "panelButtonMenuOrientation", nullptr,
     &OVGUIControlObject::ParsePanelButtonMenuOrientationTag},
    {19, "string", "panelButtonBevelSize", nullptr,
     &OVGUIControlObject::ParsePanelButtonBevelSizeTag},
    {20, "bool", "isResizeable", &OVGUIWindowObject::ParseIsResizeableTag, nullptr},
    {21, "int", "listType", nullptr, &OVGUIControlObject::ParseListTypeTag},
    {22, "bool", "listHasColumnHeaders", nullptr,
     &OVGUIControlObject::ParseListHasColumnHeadersTag},
    {23, "string", "imageName", nullptr, &OVGUIControlObject::ParseImageNameTag},
    {24, "bool", "isSmall", nullptr, &OVGUIControlObject::ParseIsSmallTag},
    {25, "string", "url", nullptr, &OVGUIControlObject::ParseURL},
};

// Null for a state that is no property code.
const Property* FindProperty(uint32_t code) {
  for (const Property& property : kProperties)
    if (property.code == code) return &property;
  return nullptr;
}

// Step of "string", "int" and "bool": the first attribute names a property of that element.
bool ParsePropertyElement(const char* element, const char* title, const char** attributes,
                          uint32_t& code) {
  if (GUICountAttributes(attributes) == 0) {
    OVPrintDebugMessage(title, "Missing attribute.");
    return false;
  }
  // Just the first attribute is considered. If "name" comes later in the list, the element is
  // refused even when the property exists.
  if (std::strcmp(attributes[0], "name") == 0) {
    for (const Property& property : kProperties) {
      if (std::strcmp(property.element, element) != 0) continue;
      if (std::strcmp(property.name, attributes[1]) != 0) continue;
      // code is written on a match alone; the caller turns a false result into the failed state.
      code = property.code;
      return true;
    }
  }
  OVPrintDebugMessage(title, "Unrecognised attribute.");
  return false;
}

// Null counts as no kind, so callers can pass the top of an empty stack. The static_casts in this
// file rely on this check having been made.
bool IsKind(const OVGUIBaseObject* object, uint32_t kind) {
  return object && object->GetKind() == kind;
}

// Closes the file on every path.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file) std::fclose(file);
  }
};

}  // namespace

OVGUIParserManager* OVGUIParserManager::ms_instance = nullptr;
// Number of trees created so far, and the id of the newest. It is not lowered when trees are
// destroyed, so an old id does not come to name a later tree.
uint32_t OVGUIParserManager::ms_treeCounter = 0;

OVGUIParserManager* OVGUIParserManager::Instance() {
  if (!ms_instance) ms_instance = new OVGUIParserManager();  // kept for the process
  return ms_instance;
}

OVGUIParserManager::OVGUIParserManager() = default;

OVGUIParserManager::~OVGUIParserManager() {
  // The stack nodes belong to the manager, while the descriptions they point to belong to the
  // trees, so both have to be released.
  ParserStackClear();
  // Nothing can reach the trees once the manager is gone.
  DestroyAllTrees();
  // Lets a later Instance() call build a new manager instead of returning the deleted one.
  if (ms_instance == this) ms_instance = nullptr;
}

uint32_t OVGUIParserManager::CreateTreeFromFile(const std::string& folder,
                                                const std::string& name) {
  // A tree already loaded under this name is returned without touching the disk. The folder plays
  // no part in the lookup, so the same name in another folder gives the kept tree. To read a file
  // again, destroy its tree first.
  if (OVGUITree* kept = FindTreeByName(name)) return kept->GetID();

  // A manager set in resources_ takes precedence over the shared instance.
  OVResourceManager* resources = resources_ ? resources_ : OVResourceManager::Instance();
  std::string path;
  if (!resources || !resources->GetResourcePath(folder, name, "gui", path)) {
    OVPrintDebugMessage("OVGuiRef error", "Unable to find specified .gui file");
    return 0;
  }
  FileCloser file{std::fopen(path.c_str(), "rb")};
  if (!file.file) {
    OVPrintDebugMessage("OVGuiRef error", "Unable to open specified .gui file");
    return 0;
  }
  std::vector<char> buffer;
  try {
    // The size comes from seeking to the end, and the second seek must bring the position back to
    // the start before reading. The early returns can leave directly because FileCloser closes the
    // file.
    if (std::fseek(file.file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file.file);
    if (size < 0 || std::fseek(file.file, 0, SEEK_SET) != 0) return 0;
    buffer.resize(static_cast<size_t>(size));
    // An empty file skips the read and goes on to the parser, which reports a document without
    // elements as an error, so the result is still 0.
    if (!buffer.empty() && std::fread(buffer.data(), 1, buffer.size(), file.file) != buffer.size())
      return 0;
  } catch (const std::exception&) {
    return 0;
  }

  const uint32_t id = CreateNewTree(name);
  OVGUITree* tree = FindTree(id);
  // CreateNewTree gives 0 when memory runs out, and FindTree(0) is null, so this one check covers
  // that case.
  if (!tree) return 0;
  if (!Parse(tree, buffer.data(), buffer.size())) {
    // A half-built tree must not stay in the list, or the next call with this name would find it
    // and return it as loaded.
    DestroyTree(id);
    return 0;
  }
  return id;
}

bool OVGUIParserManager::Parse(OVGUITree* tree, const char* data, size_t size) {
  // Nodes left by an earlier parse would otherwise lie below this tree. DestroyTree relies on the
  // tree being parsed sitting at the bottom of the stack.
  ParserStackClear();
  // A parse that failed inside a tab panel never heard its end.
  EndTabPanel();
  // The tree is pushed here and not by the "gui" element, so top-level windows and menus find it
  // as their parent. It stays on the stack after a successful parse.
  if (!ParserStackPush(tree)) return false;
  uint32_t state = kOVGUIParseIdle;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return false;
  // The callbacks share this local through a pointer, so it has to outlive the parser, which is
  // freed before the function returns.
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, &GUIStartElement, &GUIEndElement);
  XML_SetCharacterDataHandler(parser, &GUICharacterDataHandler);
  // XML_Parse takes an int length, so a larger size is refused before the cast could change it.
  // The final 1 says that this is the whole document.
  const bool wellFormed = size <= static_cast<size_t>(INT32_MAX) &&
                          XML_Parse(parser, data, static_cast<int>(size), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  // Both checks are needed: a refused element sets the state but does not stop expat, which may
  // still report a well-formed document.
  return wellFormed && state != kOVGUIParseFailed;
}

OVGUITree* OVGUIParserManager::FindTree(uint32_t id) const {
  // 0 is the "no tree" result of the creating functions and never names a tree.
  if (id == 0) return nullptr;
  for (OVGUIBaseObject* tree = firstTree_; tree; tree = tree->GetNext())
    if (static_cast<OVGUITree*>(tree)->IsThisYou(id)) return static_cast<OVGUITree*>(tree);
  return nullptr;
}

OVGUITree* OVGUIParserManager::FindTreeByName(const std::string& name) const {
  for (OVGUIBaseObject* tree = firstTree_; tree; tree = tree->GetNext())
    if (static_cast<OVGUITree*>(tree)->IsThisYouByName(name)) return static_cast<OVGUITree*>(tree);
  return nullptr;
}

uint32_t OVGUIParserManager::CreateNewTree(const std::string& name) {
  // Adding 1 makes the first id 1, which keeps 0 free for failure. The counter itself moves after
  // the allocation has succeeded, so a failed attempt uses up no id.
  auto* tree = new (std::nothrow) OVGUITree(ms_treeCounter + 1, name);
  if (!tree) return 0;
  ++ms_treeCounter;
  // lastTree_ must still be the old tail here; it is moved to the new tree below.
  tree->AppendToList(lastTree_);
  if (!firstTree_) firstTree_ = tree;
  lastTree_ = tree;
  return tree->GetID();
}

// An unknown id is ignored, so destroying a tree twice by id does nothing the second time.
void OVGUIParserManager::DestroyTree(uint32_t id) {
  OVGUITree* tree = FindTree(id);
  if (!tree) return;
  // The stack must not keep pointers into the tree.
  if (stackBottom_ && stackBottom_->description == tree) ParserStackClear();
  // The ends of the list are moved while the tree is still linked, because its neighbours are read
  // from it. For a single tree both become null.
  if (firstTree_ == tree) firstTree_ = static_cast<OVGUITree*>(tree->GetNext());
  if (lastTree_ == tree) lastTree_ = static_cast<OVGUITree*>(tree->GetPrevious());
  tree->DestroyChildren();
  tree->RemoveFromList();
  delete tree;
}

void OVGUIParserManager::DestroyTree(const std::string& name) {
  if (OVGUITree* tree = FindTreeByName(name)) DestroyTree(tree->GetID());
}

void OVGUIParserManager::DestroyAllTrees() {
  // The ids are gathered first because DestroyTree deletes the very nodes this loop walks through.
  std::vector<uint32_t> ids;
  for (OVGUIBaseObject* tree = firstTree_; tree; tree = tree->GetNext())
    ids.push_back(static_cast<OVGUITree*>(tree)->GetID());
  for (uint32_t id : ids) DestroyTree(id);
}

// window is overwritten in every case and is null when the tree or the window in it is not found.
// The pointer refers into the tree and must not be used after DestroyTree.
bool OVGUIParserManager::GetWindow(uint32_t id, const std::string& name,
                                   OVGUIWindowObject*& window) const {
  OVGUITree* tree = FindTree(id);
  window = tree ? tree->FindWindow(name) : nullptr;
  return window != nullptr;
}

// False can mean an unknown tree, an unknown window or a failure while creating the controls.
bool OVGUIParserManager::CreateAWindow(uint32_t id, const std::string& name) const {
  OVGUIWindowObject* window = nullptr;
  if (!GetWindow(id, name, window)) return false;
  return window->CreateControls();
}

// The stack follows the open elements, with the innermost on top. It does not own the
// descriptions. When the allocation fails, the stack is left as it was.
bool OVGUIParserManager::ParserStackPush(OVGUIBaseObject* description) {
  auto* node = new (std::nothrow) OVGUIParserStackNode();
  if (!node) return false;
  node->description = description;
  node->previous = stackTop_;
  if (stackTop_) stackTop_->next = node;
  if (!stackBottom_) stackBottom_ = node;
  stackTop_ = node;
  return true;
}

// Deletes the node and not its description, which stays in the tree. False on an empty stack is
// what ends the loop in ParserStackClear.
bool OVGUIParserManager::ParserStackPop() {
  OVGUIParserStackNode* node = stackTop_;
  if (!node) return false;
  stackTop_ = node->previous;
  if (stackTop_)
    stackTop_->next = nullptr;
  else
    stackBottom_ = nullptr;
  delete node;
  return true;
}

OVGUIBaseObject* OVGUIParserManager::ParserStackTopObject() const {
  return stackTop_ ? stackTop_->description : nullptr;
}

void OVGUIParserManager::ParserStackClear() {
  while (ParserStackPop()) {
  }
}

OVGUIWindowObject* OVGUIParserManager::CreateAndPushWindowOntoStack() {
  OVGUIBaseObject* top = ParserStackTopObject();
  auto* window = new (std::nothrow) OVGUIWindowObject();
  if (!window) return nullptr;
  // top is used unchecked: ParseWindowElement has already made sure that it is a tree. Adding
  // comes before pushing, so if the push fails, the window still has an owner and is not leaked.
  top->AddChild(window);  // owned by the tree from here on
  return ParserStackPush(window) ? window : nullptr;
}

OVGUIControlObject* OVGUIParserManager::CreateAndPushControlOntoStack() {
  OVGUIBaseObject* top = ParserStackTopObject();
  auto* control = new (std::nothrow) OVGUIControlObject();
  if (!control) return nullptr;
  // The callers check CanHoldControl first, which is false for an empty stack, so top is not null
  // here.
  top->AddChild(control);
  if (!ParserStackPush(control)) return nullptr;
  // Controls inside a tab panel are marked with that panel's owner and index; outside one, both
  // are zero. ParseTabPanelElement uses this method too, so a panel starts with these values
  // before its own attributes are read.
  control->tabPanelOwner = tabPanelOwner_;
  control->tabPanelIndex = tabPanelIndex_;
  return control;
}

OVGUIMenuObject* OVGUIParserManager::CreateAndPushMenuOntoStack() {
  OVGUIBaseObject* top = ParserStackTopObject();
  auto* menu = new (std::nothrow) OVGUIMenuObject();
  if (!menu) return nullptr;
  // ParseMenuElement has checked that top is a tree.
  top->AddChild(menu);
  return ParserStackPush(menu) ? menu : nullptr;
}

OVGUIControlObject* OVGUIParserManager::TopControl() const {
  OVGUIBaseObject* top = ParserStackTopObject();
  return IsKind(top, kOVGUIControlKind) ? static_cast<OVGUIControlObject*>(top) : nullptr;
}

// Controls may sit in a window, in a tabs control or in a tab panel. Nesting one in another kind
// of control fails the parse.
bool OVGUIParserManager::CanHoldControl() const {
  if (IsKind(ParserStackTopObject(), kOVGUIWindowKind)) return true;
  const OVGUIControlObject* control = TopControl();
  return control && (control->controlKind == kOVGUITabs || control->controlKind == kOVGUITabPanel);
}

// Windows are accepted directly under the tree alone, so a window inside a window or a menu fails
// the whole parse.
bool OVGUIParserManager::ParseWindowElement(const char** attributes) {
  if (!IsKind(ParserStackTopObject(), kOVGUITreeKind)) return false;
  OVGUIWindowObject* window = CreateAndPushWindowOntoStack();
  return window && window->ParseWindowTag(attributes);
}

bool OVGUIParserManager::ParseControlElement(const char** attributes) {
  if (!CanHoldControl()) return false;
  OVGUIControlObject* control = CreateAndPushControlOntoStack();
  return control && control->ParseControlTag(attributes);
}

bool OVGUIParserManager::ParseMenuElement(const char** attributes) {
  if (!IsKind(ParserStackTopObject(), kOVGUITreeKind)) return false;
  OVGUIMenuObject* menu = CreateAndPushMenuOntoStack();
  return menu && menu->ParseMenuTag(attributes);
}

// No push happens for an item, so the menu stays on top for the next one, and GUIEndElement must
// not pop for "menuItem".
bool OVGUIParserManager::ParseMenuItemElement(const char** attributes) {
  OVGUIBaseObject* top = ParserStackTopObject();
  if (!IsKind(top, kOVGUIMenuKind)) return false;
  return static_cast<OVGUIMenuObject*>(top)->ParseMenuItemTag(attributes);
}

// Fonts are for controls alone: directly inside a window, TopControl is null and the parse fails.
bool OVGUIParserManager::ParseFontElement(const char** attributes) {
  OVGUIControlObject* control = TopControl();
  return control && control->ParseFontTag(attributes);
}

bool OVGUIParserManager::ParsePopupMenuIdentifierElement(const char** attributes) {
  OVGUIControlObject* control = TopControl();
  return control && control->ParsePopupMenuIdentifierTag(attributes);
}

bool OVGUIParserManager::ParseStringElement(const char** attributes, uint32_t& code) {
  return ParsePropertyElement("string", "Error parsing String element", attributes, code);
}

bool OVGUIParserManager::ParseIntElement(const char** attributes, uint32_t& code) {
  return ParsePropertyElement("int", "Error parsing Int element", attributes, code);
}

bool OVGUIParserManager::ParseBoolElement(const char** attributes, uint32_t& code) {
  return ParsePropertyElement("bool", "Error parsing Bool element", attributes, code);
}

// Windows and controls both take bounds; directly under the tree or in a menu the element fails
// the parse.
bool OVGUIParserManager::ParseBoundsElement(const char** attributes) {
  OVGUIBaseObject* top = ParserStackTopObject();
  if (IsKind(top, kOVGUIWindowKind))
    return static_cast<OVGUIWindowObject*>(top)->ParseBoundsTag(attributes);
  OVGUIControlObject* control = TopControl();
  return control && control->ParseBoundsTag(attributes);
}

bool OVGUIParserManager::ParseSignatureElement(const char** attributes) {
  OVGUIControlObject* control = TopControl();
  return control && control->ParseSignatureTag(attributes);
}

bool OVGUIParserManager::ParseTabPanelElement(const char** attributes) {
  if (!CanHoldControl()) return false;
  OVGUIControlObject* panel = CreateAndPushControlOntoStack();
  if (!panel) return false;
  panel->ParseTabPanelTag(attributes);  // its problems only print their message
  // Read back after ParseTabPanelTag, so the controls that follow get the values the panel holds
  // by then. EndTabPanel clears them at the closing tag.
  tabPanelOwner_ = panel->tabPanelOwner;
  tabPanelIndex_ = panel->tabPanelIndex;
  return true;
}

bool OVGUIParserManager::ParseTabInfoElement(const char** attributes) {
  OVGUIControlObject* control = TopControl();
  // The result depends on the element's place alone: outside a control the parse fails, whatever
  // the attributes are.
  if (!control) return false;
  control->ParseTabInfoTag(attributes);  // its problems only print their message
  return true;
}

void OVGUIParserManager::EndTabPanel() {
  tabPanelOwner_ = OVSignature{0, 0};
  tabPanelIndex_ = 0;
}

// Expat may deliver the text of one element in several pieces, and each piece arrives here as a
// separate call. The text is not null-terminated, so length has to travel with it.
void OVGUIParserManager::ParsePropertyText(uint32_t& state, const char* text, int length) {
  OVGUIBaseObject* top = ParserStackTopObject();
  if (!top) {
    state = kOVGUIParseFailed;
    return;
  }
  const Property* property = FindProperty(state);
  if (!property) return;
  // The results of the handlers are not looked at, so a text they refuse does not fail the parse.
  // Text for a menu or for the tree itself matches neither branch and is dropped.
  if (IsKind(top, kOVGUIWindowKind) && property->window)
    (static_cast<OVGUIWindowObject*>(top)->*(property->window))(text, length);
  else if (IsKind(top, kOVGUIControlKind) && property->control)
    (static_cast<OVGUIControlObject*>(top)->*(property->control))(text, length);
}

// The callbacks run inside the XML reader: nothing may leave them by an exception.

void GUIStartElement(void* userData, const char* name, const char** attributes) {
  uint32_t& state = *static_cast<uint32_t*>(userData);
  // Failure is final: no callback leaves this state, so later elements cannot add to a tree that
  // is about to be destroyed.
  if (state == kOVGUIParseFailed) return;
  try {
    OVGUIParserManager* manager = OVGUIParserManager::Instance();
    bool ok = true;
    uint32_t code = 0;
    if (std::strcmp(name, "gui") == 0) {
      // Parse has already pushed the tree, so the root element changes neither the stack nor the
      // state.
      return;
    } else if (std::strcmp(name, "window") == 0) {
      ok = manager->ParseWindowElement(attributes);
    } else if (std::strcmp(name, "control") == 0) {
      ok = manager->ParseControlElement(attributes);
    } else if (std::strcmp(name, "menu") == 0) {
      ok = manager->ParseMenuElement(attributes);
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "int") == 0 ||
               std::strcmp(name, "bool") == 0) {
      // One of the three names has matched by now, so the first letter is enough to tell them
      // apart.
      if (name[0] == 's')
        ok = manager->ParseStringElement(attributes, code);
      else if (name[0] == 'i')
        ok = manager->ParseIntElement(attributes, code);
      else
        ok = manager->ParseBoolElement(attributes, code);
      // The code becomes the state, which routes the text that follows. <string name="title"> sets
      // 3, and GUICharacterDataHandler then leads its text to ParseTitleTag of the window or
      // control on top.
      state = ok ? code : static_cast<uint32_t>(kOVGUIParseFailed);
      return;
    } else if (std::strcmp(name, "bounds") == 0) {
      ok = manager->ParseBoundsElement(attributes);
    } else if (std::strcmp(name, "signature") == 0) {
      ok = manager->ParseSignatureElement(attributes);
    } else if (std::strcmp(name, "font") == 0) {
      ok = manager->ParseFontElement(attributes);
    } else if (std::strcmp(name, "popupMenu") == 0) {
      ok = manager->ParsePopupMenuIdentifierElement(attributes);
    } else if (std::strcmp(name, "tabInfo") == 0) {
      ok = manager->ParseTabInfoElement(attributes);
    } else if (std::strcmp(name, "menuItem") == 0) {
      ok = manager->ParseMenuItemElement(attributes);
    } else if (std::strcmp(name, "tabPanel") == 0) {
      ok = manager->ParseTabPanelElement(attributes);
    } else {
      // The state is left as it was, so such an element does not fail the parse. Its children are
      // still read as if they stood in its place.
      return;  // an element without meaning
    }
    state = ok ? static_cast<uint32_t>(kOVGUIParseIdle) : static_cast<uint32_t>(kOVGUIParseFailed);
  } catch (...) {
    state = kOVGUIParseFailed;
  }
}

void GUIEndElement(void* userData, const char* name) {
  uint32_t& state = *static_cast<uint32_t*>(userData);
  // After a failure the pushes no longer match the closing tags, so nothing is popped; the next
  // Parse clears the stack.
  if (state == kOVGUIParseFailed) return;
  OVGUIParserManager* manager = OVGUIParserManager::Instance();
  // These pops mirror the pushes of the start callback. A new element that pushes a description
  // needs its pop here, or its following siblings would be added to it as children.
  if (std::strcmp(name, "window") == 0 || std::strcmp(name, "control") == 0 ||
      std::strcmp(name, "menu") == 0) {
    manager->ParserStackPop();
  } else if (std::strcmp(name, "tabPanel") == 0) {
    manager->ParserStackPop();
    manager->EndTabPanel();
  }
  // Ends the text of a property, so the white space between elements is not taken for its value.
  state = kOVGUIParseIdle;
}

void GUICharacterDataHandler(void* userData, const char* text, int length) {
  uint32_t& state = *static_cast<uint32_t*>(userData);
  // Most text in an indented file is white space between elements, which arrives in the idle state
  // and is dropped here.
  if (state == kOVGUIParseIdle || state == kOVGUIParseFailed) return;
  try {
    OVGUIParserManager::Instance()->ParsePropertyText(state, text, length);
  } catch (...) {
    state = kOVGUIParseFailed;
  }
}

}  // namespace Orvane::details
