// The GUI parser: reads GUI description files ("gui" resources) into trees of description
// objects, keeps each tree under its file name until it is released, and serves the XML
// reader's callbacks through its parse stack.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/core/commander.h"

namespace Orvane {
class OVResourceManager;
}

namespace Orvane::details {

class OVGUIBaseObject;
class OVGUIControlObject;
class OVGUIMenuObject;
class OVGUITree;
class OVGUIWindowObject;

// The parse state handed to the callbacks: idle, failed, or the code (3 to 25) of the property
// whose value the text that follows is.
enum OVGUIParseState : uint32_t {
  kOVGUIParseIdle = 1,
  kOVGUIParseFailed = 2,
};

struct OVGUIParserStackNode {
  OVGUIParserStackNode* previous = nullptr;
  OVGUIParserStackNode* next = nullptr;
  OVGUIBaseObject* description = nullptr;  // not owned
};

class OVGUIParserManager {
 public:
  // Made on the first call; kept until destroyed, after which the next call makes a new one.
  static OVGUIParserManager* Instance();

  OVGUIParserManager();
  OVGUIParserManager(const OVGUIParserManager&) = delete;
  OVGUIParserManager& operator=(const OVGUIParserManager&) = delete;
  ~OVGUIParserManager();

  // The id of the tree kept for the name, parsing the file when there is none; 0 on failure.
  uint32_t CreateTreeFromFile(const std::string& folder, const std::string& name);
  OVGUITree* FindTree(uint32_t id) const;
  // The oldest tree of exactly that name.
  OVGUITree* FindTreeByName(const std::string& name) const;
  uint32_t CreateNewTree(const std::string& name);
  // An id or name that names no kept tree does nothing.
  void DestroyTree(uint32_t id);
  void DestroyTree(const std::string& name);
  void DestroyAllTrees();
  bool GetWindow(uint32_t id, const std::string& name, OVGUIWindowObject*& window) const;
  // The named window description builds its controls; false without tree or window.
  bool CreateAWindow(uint32_t id, const std::string& name) const;
  OVGUITree* GetFirstTree() const { return firstTree_; }

  // Where files are looked up; null for the process's resource manager. Kept trees are known by
  // their file's name alone, which another manager may find elsewhere: a change drops them.
  void SetResourceManager(OVResourceManager* resources) {
    if (resources != resources_) DestroyAllTrees();
    resources_ = resources;
  }

  bool ParserStackPush(OVGUIBaseObject* description);
  bool ParserStackPop();
  OVGUIBaseObject* ParserStackTopObject() const;
  void ParserStackClear();

  // The elements' steps, each answering true on success; a false answer discards the file.
  OVGUIWindowObject* CreateAndPushWindowOntoStack();
  OVGUIControlObject* CreateAndPushControlOntoStack();
  OVGUIMenuObject* CreateAndPushMenuOntoStack();
  bool ParseWindowElement(const char** attributes);
  bool ParseControlElement(const char** attributes);
  bool ParseMenuElement(const char** attributes);
  bool ParseMenuItemElement(const char** attributes);
  bool ParseFontElement(const char** attributes);
  bool ParsePopupMenuIdentifierElement(const char** attributes);
  // The property code the element's text is for.
  bool ParseStringElement(const char** attributes, uint32_t& code);
  bool ParseIntElement(const char** attributes, uint32_t& code);
  bool ParseBoolElement(const char** attributes, uint32_t& code);
  bool ParseBoundsElement(const char** attributes);
  bool ParseSignatureElement(const char** attributes);
  // Attribute problems of tab panels and tab infos do not discard the file.
  bool ParseTabPanelElement(const char** attributes);
  bool ParseTabInfoElement(const char** attributes);
  // A tab panel ended: controls that follow belong to no tab.
  void EndTabPanel();
  // A piece of text for the property of the state's code, given to the stack top.
  void ParsePropertyText(uint32_t& state, const char* text, int length);

  const OVSignature& GetTabPanelOwner() const { return tabPanelOwner_; }
  int32_t GetTabPanelIndex() const { return tabPanelIndex_; }

 private:
  bool Parse(OVGUITree* tree, const char* data, size_t size);
  OVGUIControlObject* TopControl() const;
  bool CanHoldControl() const;

  static OVGUIParserManager* ms_instance;
  // Ids are never reused while the process runs, whatever manager gives them.
  static uint32_t ms_treeCounter;

  OVGUITree* firstTree_ = nullptr;  // owned, with the trees after it
  OVGUITree* lastTree_ = nullptr;
  OVGUIParserStackNode* stackBottom_ = nullptr;  // owned, with the nodes above it
  OVGUIParserStackNode* stackTop_ = nullptr;
  OVSignature tabPanelOwner_{0, 0};
  int32_t tabPanelIndex_ = 0;
  OVResourceManager* resources_ = nullptr;  // not owned
};

// The XML reader's callbacks; the user data is the parse state (a uint32_t).
void GUIStartElement(void* userData, const char* name, const char** attributes);
void GUIEndElement(void* userData, const char* name);
void GUICharacterDataHandler(void* userData, const char* text, int length);

}  // namespace Orvane::details
