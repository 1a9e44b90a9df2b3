// The GUI layout entries: widget creation and row geometry of each kind, the same-row groups and
// the tab control.
#include "lvlib/paramview/gui_layout_object.h"

#include <algorithm>

#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/bool_edit.h"
#include "lvlib/paramview/choose_file_button.h"
#include "lvlib/paramview/col_edit.h"
#include "lvlib/paramview/numeric_edit.h"
#include "lvlib/paramview/param_push_button.h"
#include "lvlib/paramview/string_edit.h"
#include "lvlib/paramview/vector_edit.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/controls/control.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/tabs.h"
#include "orvane/windows/window.h"

namespace {

int LabelHeight() { return apMetric(1026, 16); }

// Layout rectangles hold edges while the control takes a width and height, so both are derived
// here. A null control is skipped, which lets the Position methods lay out rows whose label or
// button was not created.
void SetBounds(Orvane::OVControl* control, const Orvane::OVRect& r) {
  if (control) control->SetBoundsWidthHeight(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// OVRect is filled in the order top, left, bottom, right, so the arguments are reordered here.
// Rect(10, 20, 100, 16) becomes {20, 10, 36, 110}.
Orvane::OVRect Rect(int left, int top, int width, int height) {
  return Orvane::OVRect{top, left, top + height, left + width};
}

// The control is dereferenced without a check, so callers test for null first. Only the horizontal
// part of the best size is used.
int BestWidth(Orvane::OVControl* control) {
  Orvane::OVPoint size{0, 0};
  control->GetBestSize(size);
  return size.x;
}

}  // namespace

// ---- apGUILayoutObject

apGUILayoutObject::apGUILayoutObject() { Metrics(); }

apGUILayoutObject::~apGUILayoutObject() = default;

namespace {
apGUILayoutMetrics ReadLayoutMetrics() {
  apGUILayoutMetrics m;
  m.gap = apMetric(1022, 10);
  m.spacing = apMetric(1023, 10);
  m.labelWidth = apMetric(1018, 150);
  m.indentStep = apMetric(1017, 10);
  m.rowHeight = apMetric(1024, 26);
  return m;
}
// Read once per process, on first use.
apGUILayoutMetrics& LayoutMetrics() {
  // The static local is handed out by mutable reference so that ReloadMetrics() can overwrite it
  // in place. References already obtained from Metrics() then see the new values.
  static apGUILayoutMetrics metrics = ReadLayoutMetrics();
  return metrics;
}
}  // namespace

const apGUILayoutMetrics& apGUILayoutObject::Metrics() { return LayoutMetrics(); }

void apGUILayoutObject::ReloadMetrics() { LayoutMetrics() = ReadLayoutMetrics(); }

// Null until CreateWidgets() has stored the container. That is why each CreateWidgets() assigns
// container before it makes a label or an editor.
Orvane::OVWindow* apGUILayoutObject::Window() const {
  return container ? container->GetOwningWindow() : nullptr;
}

// Computes only the rectangle; the caller moves the control. The column width comes from the entry
// itself when fixedLabelWidth is set and otherwise from the shared metrics, which keeps the
// editors of different rows aligned. The width argument is ignored.
void apGUILayoutObject::PlaceLabel(int left, int top, int, int rowHeight, Orvane::OVRect& rect) {
  const int h = LabelHeight();
  rect = Rect(left, apCentredTop(top, rowHeight, h),
              fixedLabelWidth ? labelWidth : Metrics().labelWidth, h);
}

void apGUILayoutObject::PlaceAnimButton(int left, int top, int, int rowHeight,
                                        Orvane::OVRect& rect) {
  const int h = apMetric(1000, 20);
  rect = Rect(left, apCentredTop(top, rowHeight, h), apMetric(1001, 20), h);
}

// Aligned to the right edge of the row: with left 0, width 400 and a 20 wide button the rectangle
// runs from 380 to 400. wideSideButton must have its final value before this is called, because it
// selects the width.
void apGUILayoutObject::PlaceSideButton(int left, int top, int width, int rowHeight,
                                        Orvane::OVRect& rect) {
  const int w = wideSideButton ? apMetric(1006, 29) : apMetric(1005, 20);
  const int h = apMetric(1004, 20);
  rect = Rect(left + width - w, apCentredTop(top, rowHeight, h), w, h);
}

// Passes on only the disabled state, and does nothing when the parameter is enabled. The row and
// tab loops call it right after CreateWidgets(), when the entry's widgets exist.
void apGUILayoutObject::SyncGuiEnabled() {
  if (node && !node->IsParamGuiEnabled(static_cast<int>(paramIndex)))
    node->SetParamGuiEnabled(static_cast<int>(paramIndex), false);
}

// Returns -1 when there is no label, so a caller can tell that case from a measured width.
int apGUILayoutObject::GetLabelBestWidth() { return label ? BestWidth(label) : -1; }

void apGUILayoutObject::CreateLabel(Orvane::OVControl* in) {
  // label stays null when labels are switched off or there is no node or window. The code that
  // follows, from SetBounds() to the Position methods, has to cope with a null label.
  if (noLabel || !node || !Window()) return;
  // The 100 wide rectangle is a starting size only; Position() sets the real bounds.
  label = new Orvane::OVStaticText(Rect(0, 0, 100, LabelHeight()),
                                   node->ParamDisplayName(static_cast<int>(paramIndex)).Str(),
                                   *Window(), 0);
  apContain(label, in);
}

// Must run after the editor exists, since the button is handed to it. With noAnimButton set,
// animButton is left alone and PlaceColumnAndAnimButton() reserves no space for it.
void apGUILayoutObject::CreateAnimButton(Orvane::OVControl* in, apParamWidget* editor) {
  if (noAnimButton || !editor) return;
  animButton = new apAnimButton(in, Window(), node, paramIndex);
  editor->SetAnimButton(animButton);
}

// The table is indexed by parameter index and is not grown here. A null table or an index past its
// end means the editor is simply not registered.
void apGUILayoutObject::Attach(apParamWidget* editor, apParamWidgetTable* table) {
  if (table && paramIndex < table->size()) (*table)[paramIndex] = editor;
}

// Lays out the left part of a row and returns the right edge of what it used. The label column
// counts even when label is null. With x 0, a 150 label column, a gap of 10 and a 20 wide button,
// the button spans 160 to 180 and the result is 180.
int apGUILayoutObject::PlaceColumnAndAnimButton(int x, int y, int w, int h) {
  Orvane::OVRect column;
  PlaceLabel(x, y, w, h, column);
  SetBounds(label, column);
  int right = column.right;
  if (animButton) {
    Orvane::OVRect button;
    PlaceAnimButton(right + Metrics().gap, y, w, h, button);
    SetBounds(animButton, button);
    right = button.right;
  }
  return right;
}

// ---- numeric and vector rows

void apGUILayoutIntObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  // The order matters: the label exists before SetLabel() passes it on, and the editor exists
  // before it is registered and given its animation button.
  editor = new apIntEdit(in, Window(), node, paramIndex, &noSlider, &noStepper);
  Attach(editor, table);
  CreateAnimButton(in, editor);
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

void apGUILayoutIntObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  const int right = PlaceColumnAndAnimButton(x, y, w, h);
  const int left = (label || animButton) ? right + Metrics().gap : right;
  // The width is measured back from the right edge of the row, x + w, so whatever the label and
  // button take up is lost by the editor. With x 0, w 500 and left 190 the editor gets 310.
  if (editor) editor->Place(left, y, x + w - left, h);
}

void apGUILayoutDoubleObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  editor = new apDoubleEdit(in, Window(), node, paramIndex, &noSlider, &noStepper);
  Attach(editor, table);
  CreateAnimButton(in, editor);
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

void apGUILayoutDoubleObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  int left = x;
  // With neither a label nor an animation button the editor starts at x and takes the full row
  // width; no empty label column is kept.
  if (label || animButton) left = PlaceColumnAndAnimButton(x, y, w, h) + Metrics().gap;
  if (editor) editor->Place(left, y, x + w - left, h);
}

void apGUILayoutVectorObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  editor = new apVectorEdit(in, Window(), node, paramIndex, &noStepper);
  Attach(editor, table);
  CreateAnimButton(in, editor);
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

void apGUILayoutVectorObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  // The label column is kept even without a label, so vector fields stay aligned with those of
  // labelled rows.
  const int left = PlaceColumnAndAnimButton(x, y, w, h) + Metrics().gap;
  if (editor) editor->Place(left, y, x + w - left, h);
}

// ---- colour rows

void apGUILayoutFColObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  // A swatch shows only its well.
  if (!swatchOnly) CreateLabel(in);
  editor = new apColEdit(in, Window(), node, paramIndex, &noSlider, &noStepper, &swatchOnly);
  Attach(editor, table);
  // The button is given the editor and the editor the button, so the editor has to be created
  // first and linked back afterwards.
  colourButton = new apChooseColButton(in, Window(), node, paramIndex, editor);
  editor->SetColourButton(colourButton);
  if (!swatchOnly) CreateAnimButton(in, editor);
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

void apGUILayoutFColObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  const int bw = apMetric(1003, 20);
  const int bh = apMetric(1002, 20);
  // The colour button is pinned to the right edge first, because its left edge limits the width of
  // the editor.
  const Orvane::OVRect button = Rect(x + w - bw, apCentredTop(y, h, bh), bw, bh);
  SetBounds(colourButton, button);
  if (swatchOnly) {
    // The editor still exists in swatch mode but gets zero width, leaving the colour button as the
    // part that takes up space in the row.
    if (editor) editor->Place(x, y, 0, h);
    return;
  }
  const int left = PlaceColumnAndAnimButton(x, y, w, h) + Metrics().gap;
  // A gap is left on both sides of the editor. With x 0, w 400, a 150 label column and no
  // animation button, left is 160 and the button starts at 380, so the editor is 210 wide.
  if (editor) editor->Place(left, y, button.left - Metrics().gap - left, h);
}

// ---- text rows

void apGUILayoutLinkObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  editor = new apStringEdit(in, Window(), node, paramIndex);
  Attach(editor, table);
  fileButton = new apChooseFileButton(in, Window(), node, paramIndex, editor);
  if (auto* hint =
          node ? dynamic_cast<nxLinkHint*>(node->ParamHint(static_cast<int>(paramIndex))) : nullptr)
    if (hint->GetIsImageFile() || hint->GetIsHeightfieldFile() || hint->GetIsObjectFile()) {
      // The flag and the SetWidth() call go together: PlaceSideButton() reads the flag to reserve
      // the same metric, 1006, when the row is positioned.
      wideSideButton = 1;
      fileButton->SetWidth(apMetric(1006, 29));
    }
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

void apGUILayoutLinkObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  Orvane::OVRect column;
  PlaceLabel(x, y, w, h, column);
  SetBounds(label, column);
  Orvane::OVRect button;
  // The button is placed before the field, since the field ends one gap to the left of it.
  PlaceSideButton(x, y, w, h, button);
  SetBounds(fileButton, button);
  const int fh = apMetric(1025, 20);
  const int left = column.right + Metrics().gap;
  // The field has its own height metric and is centred in the row instead of filling it.
  SetBounds(editor, Rect(left, apCentredTop(y, h, fh), button.left - Metrics().gap - left, fh));
}

void apGUILayoutStringObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  editor = new apStringEdit(in, Window(), node, paramIndex);
  Attach(editor, table);
  editor->SetReadOnly(readOnly);
  editor->SetLabel(label);
}

// Same as the link row but with no side button, so the field runs to the right edge of the row.
// The label column is reserved even when label is null.
void apGUILayoutStringObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  Orvane::OVRect column;
  PlaceLabel(x, y, w, h, column);
  SetBounds(label, column);
  const int fh = apMetric(1025, 20);
  const int left = column.right + Metrics().gap;
  SetBounds(editor, Rect(left, apCentredTop(y, h, fh), x + w - left, fh));
}

// Two units more than the text itself, 18 with the default label height, so these rows are lower
// than rows with an editor.
int apGUILayoutStaticStringObject::GetHeight() { return LabelHeight() + 2; }

void apGUILayoutStaticStringObject::CreateWidgets(Orvane::OVControl* in,
                                                  apParamWidgetTable* table) {
  container = in;
  // Without a label column no label is created, and the SetLabel() call below passes on whatever
  // label holds.
  if (!noLabelColumn) CreateLabel(in);
  text = new apStringStatic(in, Window(), node, paramIndex);
  Attach(text, table);
  text->SetLabel(label);
}

void apGUILayoutStaticStringObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  if (noLabelColumn) {
    // The text takes over the whole row width, starting at x.
    SetBounds(text, Rect(x, y, w, LabelHeight()));
    return;
  }
  Orvane::OVRect column;
  PlaceLabel(x, y, w, h, column);
  SetBounds(label, column);
  const int left = column.right + Metrics().gap;
  // Uses the top of the label column, so the name and the value sit on the same line.
  SetBounds(text, Rect(left, column.top, x + w - left, LabelHeight()));
}

apGUILayoutMultilineEditTextObject::apGUILayoutMultilineEditTextObject()
    : topMargin(apMetric(1041, 10)),
      bottomMargin(apMetric(1042, 10)),
      indentation(apMetric(1043, 10)) {
  typeName = "multilineEdit";
}

void apGUILayoutMultilineEditTextObject::CreateWidgets(Orvane::OVControl* in,
                                                       apParamWidgetTable* table) {
  container = in;
  CreateLabel(in);
  editor = new apStringMultilineEdit(in, Window(), node, paramIndex);
  Attach(editor, table);
  editor->SetReadOnly(readOnly);
}

void apGUILayoutMultilineEditTextObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  Orvane::OVRect column;
  // Label height is passed as the row height, which keeps the label at the top of the tall row;
  // passing h would centre it against the whole edit field.
  PlaceLabel(x, y + topMargin, w, LabelHeight(), column);
  SetBounds(label, column);
  const int bottom = y + h - bottomMargin;
  if (!labelAbove) {
    const int left = column.right + Metrics().gap;
    // Beside the label the field fills the row between the two margins: a height of 120 with
    // margins of 10 leaves 100.
    SetBounds(editor, Rect(left, y + topMargin, x + w - left, h - topMargin - bottomMargin));
    return;
  }
  // The field starts below the label, or at the top of the row when there is none. For y 0 and a
  // label ending at 26, spacing and margin of 10 each give a top of 46; with h 120 the bottom is
  // 110, so the field is 64 high.
  const int top = (label ? column.bottom + Metrics().spacing : y) + topMargin;
  // The indentation is taken off the width as well, so the right edge stays at x + w.
  SetBounds(editor, Rect(x + indentation, top, w - indentation, bottom - top));
}

// ---- booleans and push buttons

Orvane::OVControl* apGUILayoutBoolObject::Button() const { return button; }

void apGUILayoutBoolObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  editor = new apBoolEdit(in, Window(), node, paramIndex);
  // The name is the text of the check box itself, so no separate label is created and no label
  // column is reserved in Position().
  editor->SetText(node->ParamDisplayName(static_cast<int>(paramIndex)).Str());
  // GetWidth() and Position() work only through button. The group variant sets the same field and
  // can therefore share both methods.
  button = editor;
  Attach(editor, table);
  editor->SetReadOnly(readOnly);
}

// Gives 0 until CreateWidgets() has run, because the width is measured from the real control.
int apGUILayoutBoolObject::GetWidth() { return button ? BestWidth(button) : 0; }

void apGUILayoutBoolObject::Position(int x, int y, int w) {
  if (!button) return;
  const int h = apMetric(1029, 18);
  // The control is no wider than its best width, and is cut down to w when the row is narrower.
  SetBounds(button, Rect(x, apCentredTop(y, GetHeight(), h), std::min(w, GetWidth()), h));
}

void apGUILayoutBoolGroupObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  uint32_t none = 0;
  groupEditor = new apBoolGroupEdit(in, Window(), groupId ? *groupId : none, node, paramIndex);
  groupEditor->SetText(node->ParamDisplayName(static_cast<int>(paramIndex)).Str());
  button = groupEditor;
  Attach(groupEditor, table);
  groupEditor->SetReadOnly(readOnly);
}

void apGUILayoutPushButtonObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  void* bound = nullptr;
  // The push button lives in the node and is looked up as the parameter's widget. If the lookup
  // fails or yields null, no control is made, editor is not set and Position() has nothing to
  // place.
  if (!node || !node->GetWidget(static_cast<int>(paramIndex), &bound, nxWhoUser) || !bound) return;
  editor = new apPushButton(in, Window(), static_cast<nxGuiPushButton*>(bound));
  Attach(editor, table);
}

void apGUILayoutPushButtonObject::Position(int x, int y, int w) {
  if (!editor) return;
  const int bw = apPushButton::kButtonWidth;
  const int bh = apMetric(1030, 20);
  int left = x;
  // The codes 9 to 12 put the button at a quarter, half, three quarters or all of the free width w
  // - bw. With w 400 and a button 100 wide the offsets are 75, 150, 225 and 300. Other values keep
  // it at the left edge.
  switch (alignment) {
    case 9:
      left = x + (w - bw) / 4;
      break;
    case 10:
      left = x + (w - bw) / 2;
      break;
    case 11:
      left = x + (3 * w - 3 * bw) / 4;
      break;
    case 12:
      left = x + w - bw;
      break;
    default:
      break;
  }
  editor->Place(left, apCentredTop(y, GetHeight(), bh), bw, bh);
}

// ---- layout elements

void apGUILayoutSeparatorObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable*) {
  container = in;
  // Leaves both title and line unset when there is no window; SetBounds() then ignores the missing
  // line in Position().
  if (!Window()) return;
  if (titled && node) {
    nxString value;
    // The heading is the parameter's value, not its display name as in CreateLabel(). It is read
    // once here, when the widgets are created.
    node->GetParam(static_cast<int>(paramIndex), value, nxWhoSystem);
    title = new Orvane::OVStaticText(Rect(0, 0, 100, LabelHeight()), value.Str(), *Window(), 0);
    apContain(title, in);
  }
  line = new Orvane::OVSeparatorLine(Rect(10, 10, 100, apMetric(-9984, 4)), *Window(), 0);
  apContain(line, in);
}

void apGUILayoutSeparatorObject::Position(int x, int y, int w) {
  const int h = GetHeight();
  if (!titled || !title) {
    // Without a title control the line spans the row, 2 units thick and centred: in a row of 26 it
    // sits 12 below y.
    SetBounds(line, Rect(x, y + (h - 2) / 2, w, 2));
    return;
  }
  // The title may take at most the row width. The line starts 2 units after it and gets what is
  // left.
  const int titleWidth = std::min(w, BestWidth(title));
  SetBounds(title, Rect(x, y + apMetric(1053, 5), titleWidth, LabelHeight()));
  const int left = x + titleWidth + 2;
  SetBounds(line, Rect(left, y + h - (apMetric(1054, 8) + 4), x + w - left, 2));
}

// Looks the width up once and stores the result, so the key itself is not kept. 20 is the
// fallback.
void apGUILayoutDummyButtonObject::SetWidthMetric(int32_t key) { width = apMetric(key, 20); }

int apGUILayoutDummyNetworkButtonObject::GetWidth() { return apMetric(1010, 20); }

// ---- same-row groups

apGUILayoutSameRowObject::~apGUILayoutSameRowObject() {
  // The group owns the entries added to it. An entry moved into a group must not also stay in a
  // list whose owner deletes it.
  for (apGUILayoutObject* child : children) delete child;
}

void apGUILayoutSameRowObject::AddChild(apGUILayoutObject* child) {
  if (child) children.push_back(child);
}

void apGUILayoutSameRowObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  // Children share the parent control and the widget table; the group creates no control of its
  // own.
  for (apGUILayoutObject* child : children) {
    child->CreateWidgets(in, table);
    child->SyncGuiEnabled();
  }
}

// The sum of the child widths plus a gap between neighbours. Three children of 20 with a gap of 10
// give 80; an empty group gives 0.
int apGUILayoutSameRowObject::GetWidth() {
  int width = 0;
  for (apGUILayoutObject* child : children) width += child->GetWidth();
  if (children.size() > 1) width += Metrics().gap * static_cast<int>(children.size() - 1);
  return width;
}

int apGUILayoutSameRowObject::GetHeight() {
  int height = 0;
  for (apGUILayoutObject* child : children) height = std::max(height, child->GetHeight());
  return height;
}

int apGUILayoutSameRowObject::ChildLeft(int x, const apGUILayoutObject& child) const {
  // The indent is measured from the origin of the container, not from x, and x is the lower limit.
  // With x 10, a step of 10 and an indent of 20 the child starts at 200.
  return std::max(x, Metrics().indentStep * child.indent);
}

int apGUILayoutSameRow47Object::ChildLeft(int x, const apGUILayoutObject& child) const {
  // Here the indent is an offset from the start of the row: x 10, a step of 10 and an indent of 20
  // give 210.
  return x + Metrics().indentStep * child.indent;
}

void apGUILayoutSameRowObject::Position(int x, int y, int w) {
  if (children.empty()) return;
  // Trailing placeholders keep their part of the row for the view's own buttons.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* placeholder = dynamic_cast<apGUILayoutDummyButtonObject*>(*it);
    if (!placeholder) break;
    w -= placeholder->GetWidth() + Metrics().gap;
  }
  const int rowHeight = GetHeight();
  bool first = true;
  for (apGUILayoutObject* child : children) {
    // The first child ignores its own indent here, because the group took that indent over and x
    // already includes it.
    const int left = first ? x : ChildLeft(x, *child);
    first = false;
    // Lower children are centred against the tallest one. The width shrinks by the child's offset,
    // so each child is offered the space up to the common right edge.
    child->Position(left, y + (rowHeight - child->GetHeight()) / 2, w - (left - x));
  }
}

void apGUILayoutSameRowSharedObject::Position(int x, int y, int w) {
  if (children.empty()) return;
  if (auto* placeholder = dynamic_cast<apGUILayoutDummyButtonObject*>(children.back()))
    w -= placeholder->GetWidth() + Metrics().gap;
  // An empty group has returned above, so the divisor is never zero. Each child gets an equal
  // slice: 300 across three plain children gives 100 each, at x, x + 100 and x + 200.
  const int share = w / static_cast<int>(children.size());
  const int rowHeight = GetHeight();
  for (size_t i = 0; i < children.size(); ++i)
    children[i]->Position(x + static_cast<int>(i) * share,
                          y + (rowHeight - children[i]->GetHeight()) / 2, share);
}

// ---- tabs

apGUILayoutTabsObject::~apGUILayoutTabsObject() {
  for (auto& list : tabEntries)
    for (apGUILayoutObject* entry : list) delete entry;
  // Grouping takes hidden entries out of the tab lists and puts them in dropped, so they need a
  // loop of their own to be deleted. Grouped entries are deleted by their row.
  for (apGUILayoutObject* entry : dropped) delete entry;
}

void apGUILayoutTabsObject::AddTab(const std::string& label) {
  labels.push_back(label);
  // labels and tabEntries grow together, because one index serves both: the label at t names the
  // pane that holds the entries at t.
  tabEntries.emplace_back();
  currentTab = static_cast<int>(tabEntries.size()) - 1;
}

void apGUILayoutTabsObject::AddToCurrentTab(apGUILayoutObject* entry) {
  // Without a current tab the entry is ignored, so AddTab() has to come first.
  if (currentTab < 0 || !entry) return;
  tabEntries[static_cast<size_t>(currentTab)].push_back(entry);
}

void apGUILayoutTabsObject::GroupSameRows() {
  // The new list replaces the old one, and hidden entries move to dropped. This has to happen
  // before CreateWidgets(), which walks the grouped lists.
  for (auto& list : tabEntries)
    if (!list.empty()) list = apGroupSameRows(list, dropped);
}

void apGUILayoutTabsObject::CreateWidgets(Orvane::OVControl* in, apParamWidgetTable* table) {
  container = in;
  if (!Window()) return;
  std::vector<Orvane::OVTabContentEntry> entries;
  for (const std::string& label : labels) entries.push_back(Orvane::OVTabContentEntry{label});
  tabs = new Orvane::OVTabs(Rect(0, 0, in ? in->GetWidth() : 0, 200), entries, *Window(), 0);
  apContain(tabs, in);
  for (size_t t = 0; t < tabEntries.size(); ++t) {
    // Tab panes are numbered from 1 while tabEntries starts at 0.
    Orvane::OVPane* pane = tabs->GetTabPane(static_cast<uint32_t>(t + 1));
    if (!pane) continue;
    for (apGUILayoutObject* entry : tabEntries[t]) {
      if (!entry->visible) continue;
      // The pane is the parent, not the tab control, so the entries' coordinates are relative to
      // their pane.
      entry->CreateWidgets(pane, table);
      entry->SyncGuiEnabled();
    }
  }
  // Done after the panes are filled; it selects the first tab for display.
  tabs->PrepareForDisplay(1);
}

// The height follows the tallest tab, so it does not depend on which tab is showing. Two visible
// rows of 26 with a spacing of 10 make 62, and the four default margins bring the total to 102.
int apGUILayoutTabsObject::GetHeight() {
  int tallest = 0;
  for (const auto& list : tabEntries) {
    int height = 0;
    bool any = false;
    for (apGUILayoutObject* entry : list) {
      if (!entry->visible) continue;
      height += entry->GetHeight() + Metrics().spacing;
      any = true;
    }
    // Removes the spacing counted after the last row. The flag keeps a tab with no visible entries
    // at 0 instead of a negative height.
    if (any) height -= Metrics().spacing;
    tallest = std::max(tallest, height);
  }
  return tallest + apMetric(1033, 10) + apMetric(1034, 10) + apMetric(1036, 10) +
         apMetric(1038, 10);
}

void apGUILayoutTabsObject::Position(int x, int y, int w) {
  if (!tabs) return;
  tabs->MoveTo(x, y);
  tabs->SetWidth(w);
  tabs->SetHeight(GetHeight());
  Orvane::OVRect content{0, 0, 0, 0};
  // The size has to be set before this call, since the content width used for the rows is taken
  // from the resized control.
  tabs->GetTabContentRect(content);
  const int contentWidth = content.right - content.left;
  const int gap = Metrics().gap;
  const int step = apMetric(1017, gap);
  // Rows of every tab are laid out, not just those of the current one, so switching tabs needs no
  // new layout.
  for (const auto& list : tabEntries) {
    int top = apMetric(1034, 10);
    for (apGUILayoutObject* entry : list) {
      if (!entry->visible) continue;
      // Starts from the pane's origin, so x and y are not added. With a content width of 400, a
      // gap and step of 10 and an indent of 2, the row starts at 30 and is 360 wide, ending one
      // gap before the right edge.
      entry->Position(gap + entry->indent * step, top,
                      contentWidth - 2 * gap - entry->indent * step);
      top += entry->GetHeight() + Metrics().spacing;
    }
  }
}

// ---- grouping

std::vector<apGUILayoutObject*> apGroupSameRows(const std::vector<apGUILayoutObject*>& list,
                                                std::vector<apGUILayoutObject*>& dropped) {
  std::vector<apGUILayoutObject*> grouped;
  apGUILayoutSameRowObject* open = nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    apGUILayoutObject* entry = list[i];
    if (!entry->visible) {
      dropped.push_back(entry);
      continue;
    }
    // Tabs group their own lists, so nested tab controls are reached by recursion. Their hidden
    // entries go to their own dropped list, not to this one.
    if (auto* tabs = dynamic_cast<apGUILayoutTabsObject*>(entry)) tabs->GroupSameRows();
    apGUILayoutObject* next = i + 1 < list.size() ? list[i + 1] : nullptr;
    // A hidden neighbour ends the row, whatever its flags say.
    if (next && next->visible && (next->sameRow || next->sameRow47 || next->sameRowShared)) {
      if (!open) {
        // The second entry of a row decides its kind, with sameRow tested first. Flags on later
        // entries only keep the row open and do not change its type.
        if (next->sameRow)
          open = new apGUILayoutSameRowObject();
        else if (next->sameRow47)
          open = new apGUILayoutSameRow47Object();
        else
          open = new apGUILayoutSameRowSharedObject();
        grouped.push_back(open);
        open->visible = 1;
        // The row takes the indent of its first entry, so it starts where that entry would have
        // stood alone.
        open->indent = entry->indent;
      }
      open->AddChild(entry);
    } else if (open) {
      // The entry still belongs to the open row because the one before it looked ahead; it is the
      // last, so the row is closed after it.
      open->AddChild(entry);
      open = nullptr;
    } else {
      grouped.push_back(entry);
    }
  }
  return grouped;
}
