// The GUI layout entries of a parameter panel: one entry per shown parameter, layout element or
// group of entries; each creates its widgets in a container and then places them in a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/graphics/rect.h"

class apAnimButton;
class apBoolEdit;
class apBoolGroupEdit;
class apChooseColButton;
class apChooseFileButton;
class apColEdit;
class apDoubleEdit;
class apIntEdit;
class apParamWidget;
class apPushButton;
class apStringEdit;
class apStringMultilineEdit;
class apStringStatic;
class apVectorEdit;
class nxBase;
namespace Orvane {
class OVControl;
class OVSeparatorLine;
class OVStaticText;
class OVTabs;
class OVWindow;
}  // namespace Orvane

// The view's editor table: one slot per parameter index.
using apParamWidgetTable = std::vector<apParamWidget*>;

// The five metrics every entry reads once per process.
struct apGUILayoutMetrics {
  int32_t gap = 10;          // 1022
  int32_t spacing = 10;      // 1023
  int32_t labelWidth = 150;  // 1018
  int32_t indentStep = 10;   // 1017
  int32_t rowHeight = 26;    // 1024
};

// Entries are filled in by the builder, get CreateWidgets once and Position once. Destroying an
// entry destroys no widget: the widgets belong to the container and the view.
class apGUILayoutObject {
 public:
  apGUILayoutObject();
  virtual ~apGUILayoutObject();
  apGUILayoutObject(const apGUILayoutObject&) = delete;
  apGUILayoutObject& operator=(const apGUILayoutObject&) = delete;

  virtual void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) {}
  virtual int GetWidth() { return 0; }
  virtual int GetHeight() { return 0; }
  virtual void Position(int left, int top, int width) {}
  virtual void PlaceLabel(int left, int top, int width, int rowHeight, Orvane::OVRect& rect);
  virtual void PlaceAnimButton(int left, int top, int width, int rowHeight, Orvane::OVRect& rect);
  virtual void PlaceSideButton(int left, int top, int width, int rowHeight, Orvane::OVRect& rect);

  // A parameter the node disables is announced again, so that the view greys the new widget.
  void SyncGuiEnabled();
  // The label's best width, -1 without a label.
  int GetLabelBestWidth();

  static const apGUILayoutMetrics& Metrics();
  // Reads the five metrics again; for tests, whose process may have changed them since.
  static void ReloadMetrics();

  Orvane::OVControl* container = nullptr;
  nxBase* node = nullptr;
  uint32_t paramIndex = 0;
  int32_t indent = 0;
  uint8_t sameRow = 0;
  uint8_t sameRow47 = 0;
  uint8_t sameRowShared = 0;
  int32_t alignment = 10;
  uint8_t noLabel = 0;
  uint8_t visible = 0;
  uint8_t noAnimButton = 0;
  uint8_t noSlider = 0;
  uint8_t noStepper = 0;
  uint8_t beginsLabelGroup = 0;
  uint8_t notInLabelGroup = 0;
  uint8_t ownLabelGroup = 0;
  uint8_t readOnly = 0;
  uint8_t wideSideButton = 0;
  Orvane::OVStaticText* label = nullptr;
  apAnimButton* animButton = nullptr;
  uint8_t fixedLabelWidth = 0;
  int32_t labelWidth = 0;
  std::string typeName = "base";

 protected:
  Orvane::OVWindow* Window() const;
  // The display-name label at 0, 0, 100 wide, unless the entry has none.
  void CreateLabel(Orvane::OVControl* container);
  void CreateAnimButton(Orvane::OVControl* container, apParamWidget* editor);
  void Attach(apParamWidget* editor, apParamWidgetTable* table);
  // Places the label column and the animation button; answers the right edge of the last one
  // placed (the column's, also without a label).
  int PlaceColumnAndAnimButton(int x, int y, int w, int h);
};

class apGUILayoutIntObject : public apGUILayoutObject {
 public:
  apGUILayoutIntObject() { typeName = "int"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apIntEdit* editor = nullptr;
};

class apGUILayoutDoubleObject : public apGUILayoutObject {
 public:
  apGUILayoutDoubleObject() { typeName = "double"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apDoubleEdit* editor = nullptr;
};

class apGUILayoutVectorObject : public apGUILayoutObject {
 public:
  apGUILayoutVectorObject() { typeName = "vector"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apVectorEdit* editor = nullptr;
};

// The same editor shows two fields for a 2-vector.
class apGUILayout2VectorObject : public apGUILayoutVectorObject {
 public:
  apGUILayout2VectorObject() { typeName = "2vector"; }
};

class apGUILayoutFColObject : public apGUILayoutObject {
 public:
  apGUILayoutFColObject() { typeName = "fcol"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apColEdit* editor = nullptr;
  apChooseColButton* colourButton = nullptr;
  uint8_t swatchOnly = 0;
};

class apGUILayoutLinkObject : public apGUILayoutObject {
 public:
  apGUILayoutLinkObject() { typeName = "link"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apStringEdit* editor = nullptr;
  apChooseFileButton* fileButton = nullptr;
};

class apGUILayoutStringObject : public apGUILayoutObject {
 public:
  apGUILayoutStringObject() { typeName = "string"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apStringEdit* editor = nullptr;
};

class apGUILayoutStaticStringObject : public apGUILayoutObject {
 public:
  apGUILayoutStaticStringObject() { typeName = "staticString"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override;
  void Position(int left, int top, int width) override;
  void SetNoLabelColumn(bool flag) { noLabelColumn = flag ? 1 : 0; }
  apStringStatic* text = nullptr;
  uint8_t noLabelColumn = 0;
};

class apGUILayoutMultilineEditTextObject : public apGUILayoutObject {
 public:
  apGUILayoutMultilineEditTextObject();
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  // A product of the two margins plus 120, as the panels have always been laid out.
  int GetHeight() override { return topMargin * bottomMargin + 120; }
  void Position(int left, int top, int width) override;
  void SetLabelAbove(bool flag) { labelAbove = flag ? 1 : 0; }
  apStringMultilineEdit* editor = nullptr;
  uint8_t labelAbove = 0;
  int32_t topMargin = 10;
  int32_t bottomMargin = 10;
  int32_t indentation = 10;
};

class apGUILayoutBoolObject : public apGUILayoutObject {
 public:
  apGUILayoutBoolObject() { typeName = "bool"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetWidth() override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apBoolEdit* editor = nullptr;

 protected:
  Orvane::OVControl* Button() const;
  Orvane::OVControl* button = nullptr;
};

// A radio button of a bool group; every button given the same group variable joins one group.
class apGUILayoutBoolGroupObject : public apGUILayoutBoolObject {
 public:
  apGUILayoutBoolGroupObject() { typeName = "bool"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  apBoolGroupEdit* groupEditor = nullptr;
  uint32_t* groupId = nullptr;  // the builder's
};

class apGUILayoutPushButtonObject : public apGUILayoutObject {
 public:
  apGUILayoutPushButtonObject() { typeName = "pushButton"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return Metrics().rowHeight; }
  void Position(int left, int top, int width) override;
  apPushButton* editor = nullptr;
};

class apGUILayoutSeparatorObject : public apGUILayoutObject {
 public:
  apGUILayoutSeparatorObject() { typeName = "separator"; }
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override { return titled ? Metrics().rowHeight : 16; }
  void Position(int left, int top, int width) override;
  void SetTitled(bool flag) { titled = flag ? 1 : 0; }
  Orvane::OVSeparatorLine* line = nullptr;
  Orvane::OVStaticText* title = nullptr;
  uint8_t titled = 0;
};

class apGUILayoutHorizontalSpacerObject : public apGUILayoutObject {
 public:
  apGUILayoutHorizontalSpacerObject() { typeName = "horizontalspacer"; }
  int GetHeight() override { return 6; }
};

// Keeps room for a button the view draws itself.
class apGUILayoutDummyButtonObject : public apGUILayoutObject {
 public:
  apGUILayoutDummyButtonObject() { typeName = "dummyButton"; }
  int GetWidth() override { return width; }
  int GetHeight() override { return Metrics().rowHeight; }
  void SetWidthMetric(int32_t key);
  int32_t width = 0;
};

class apGUILayoutDummyNetworkButtonObject : public apGUILayoutObject {
 public:
  apGUILayoutDummyNetworkButtonObject() { typeName = "dummyNetworkButton"; }
  int GetWidth() override;
  int GetHeight() override { return Metrics().rowHeight; }
};

// Entries side by side; owns its children.
class apGUILayoutSameRowObject : public apGUILayoutObject {
 public:
  apGUILayoutSameRowObject() { typeName = "samerow"; }
  ~apGUILayoutSameRowObject() override;
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetWidth() override;
  int GetHeight() override;
  void Position(int left, int top, int width) override;
  // Null is ignored.
  void AddChild(apGUILayoutObject* child);
  std::vector<apGUILayoutObject*> children;

 protected:
  // A later child's left edge.
  virtual int ChildLeft(int x, const apGUILayoutObject& child) const;
};

// Later children placed relative to the row's start.
class apGUILayoutSameRow47Object : public apGUILayoutSameRowObject {
 public:
  apGUILayoutSameRow47Object() { typeName = "samerow47"; }

 protected:
  int ChildLeft(int x, const apGUILayoutObject& child) const override;
};

// The row's width shared evenly.
class apGUILayoutSameRowSharedObject : public apGUILayoutSameRowObject {
 public:
  apGUILayoutSameRowSharedObject() { typeName = "samerow_shared"; }
  void Position(int left, int top, int width) override;
};

// One pane per GUI tab; owns the entries of its tabs.
class apGUILayoutTabsObject : public apGUILayoutObject {
 public:
  apGUILayoutTabsObject() { typeName = "tabs"; }
  ~apGUILayoutTabsObject() override;
  void CreateWidgets(Orvane::OVControl* container, apParamWidgetTable* table) override;
  int GetHeight() override;
  void Position(int left, int top, int width) override;
  // The new tab becomes the current one.
  void AddTab(const std::string& label);
  // Nothing before the first tab.
  void AddToCurrentTab(apGUILayoutObject* entry);
  void GroupSameRows();

  Orvane::OVTabs* tabs = nullptr;
  std::vector<std::string> labels;
  std::vector<std::vector<apGUILayoutObject*>> tabEntries;
  int currentTab = -1;
  // Entries the grouping dropped from the tab lists; destroyed with the control.
  std::vector<apGUILayoutObject*> dropped;
};

// The builder's same-row grouping of a list: hidden entries are dropped into `dropped`, runs
// of entries whose followers have a same-row flag become groups.
std::vector<apGUILayoutObject*> apGroupSameRows(const std::vector<apGUILayoutObject*>& list,
                                                std::vector<apGUILayoutObject*>& dropped);
