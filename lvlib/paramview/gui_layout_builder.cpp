// The default GUI layout builder: the walk over the parameter list and its hint table, label
// groups, placement and the panel's height.
#include "lvlib/paramview/gui_layout_builder.h"

#include <algorithm>
#include <string>

#include "lvlib/paramview/param_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/controls/control.h"

uint32_t apGUILayoutBuilder::currentBoolGroupID = 0;

apGUILayoutBuilder::apGUILayoutBuilder() = default;

apGUILayoutBuilder::~apGUILayoutBuilder() { Clear(); }

// BuildEntries appends to entries_, so a builder that has laid out one node needs Clear before the
// next. The steps depend on their order: rows are formed before widgets are made, and placement
// reads heights and labels of entries whose widgets exist.
void apGUILayoutBuilder::Layout(nxBase* node, const Orvane::OVRect& bounds,
                                Orvane::OVControl* container, apParamWidgetTable* table) {
  node_ = node;
  bounds_ = bounds;
  container_ = container;
  table_ = table;
  BuildEntries();
  GroupSameRows();
  CreateWidgets();
  PositionEntries();
  laidOut_ = 1;
}

// Counts a gap between visible entries but none after the last. Three rows of 26 with margins and
// spacing of 10 give 20 + 78 + 20 = 118.
int apGUILayoutBuilder::GetTotalHeight() const {
  if (!laidOut_) return -1;
  const int margin = apMetric(1022, 10);
  const int spacing = apMetric(1023, 10);
  int height = 2 * margin;
  int count = 0;
  for (apGUILayoutObject* entry : entries_)
    if (entry->visible) {
      height += entry->GetHeight();
      ++count;
    }
  return height + (count - 1) * spacing;
}

// The label groups hold borrowed pointers to entries in both lists, so they are emptied together
// with them. Entries go before boolGroupIds_, because bool group entries point into it. Afterwards
// GetTotalHeight returns -1 again.
void apGUILayoutBuilder::Clear() {
  for (apGUILayoutObject* entry : entries_) delete entry;
  for (apGUILayoutObject* entry : dropped_) delete entry;
  entries_.clear();
  dropped_.clear();
  openLabelGroups_.clear();
  closedLabelGroups_.clear();
  boolGroupIds_.clear();
  node_ = nullptr;
  container_ = nullptr;
  table_ = nullptr;
  laidOut_ = 0;
}

// The caller owns the result. It carries only what depends on its kind; BuildEntries fills in the
// common fields such as node, index, indent and flags.
apGUILayoutObject* apGUILayoutBuilder::MakeEntry(int index, int type, bool staticText,
                                                 bool inBoolGroup, bool boolAsCheckBox) {
  switch (type) {
    case kNxParamInt:
      return new apGUILayoutIntObject();
    case kNxParamDouble:
    case kNxParamFloat:
      return new apGUILayoutDoubleObject();
    case kNxParamVector:
      return new apGUILayoutVectorObject();
    case kNxParam2Vector:
      return new apGUILayout2VectorObject();
    case kNxParamFCol: {
      auto* entry = new apGUILayoutFColObject();
      // Compares the whole style, not one bit, so a style that combines the swatch with something
      // else keeps the full editor.
      if (auto* hint = dynamic_cast<nxFColHint*>(node_->ParamHint(index)))
        entry->swatchOnly = hint->GetStyleFlags() == nxFColHint::kNxFColStyleSwatchOnly ? 1 : 0;
      return entry;
    }
    case kNxParamString: {
      int style = 0;
      if (auto* hint = dynamic_cast<nxStringHint*>(node_->ParamHint(index)))
        style = hint->GetStyleFlags();
      // The separator bit is tested before the editor bits, and the static one-shot beats them
      // both: separator with static style gives a titled separator, separator with the one-shot
      // gives static text.
      if (style & nxStringHint::kNxStringStyleSeparator) {
        if (staticText) return new apGUILayoutStaticStringObject();
        auto* separator = new apGUILayoutSeparatorObject();
        separator->SetTitled(true);
        return separator;
      }
      if (staticText) return new apGUILayoutStaticStringObject();
      const int editorBits = nxStringHint::kNxStringStyleStatic |
                             nxStringHint::kNxStringStyleMultiline |
                             nxStringHint::kNxStringStyleMultilineLabelAbove;
      // The no-label bit is not among the editor bits, so a string with that style alone still
      // gets the ordinary editor.
      if (!(style & editorBits)) return new apGUILayoutStringObject();
      // Static wins over multiline when both bits are set, and it is the branch in which the
      // no-label bit counts.
      if (style & nxStringHint::kNxStringStyleStatic) {
        auto* text = new apGUILayoutStaticStringObject();
        text->SetNoLabelColumn((style & nxStringHint::kNxStringStyleNoLabel) != 0);
        return text;
      }
      auto* multiline = new apGUILayoutMultilineEditTextObject();
      // Either multiline bit leads here. The label-above bit is enough by itself to make a
      // multiline editor with its label on top.
      multiline->SetLabelAbove((style & nxStringHint::kNxStringStyleMultilineLabelAbove) != 0);
      return multiline;
    }
    case kNxParamBool:
      if (inBoolGroup && !boolAsCheckBox) {
        auto* entry = new apGUILayoutBoolGroupObject();
        // Points at the variable of the bool group begun last. That is what ties the group's
        // entries together, and the deque keeps the address valid when later groups are added.
        entry->groupId = &boolGroupIds_.back();
        return entry;
      }
      return new apGUILayoutBoolObject();
    case kNxParamFile:
      return new apGUILayoutLinkObject();
    case kNxParamPushButton:
      return new apGUILayoutPushButtonObject();
    default:
      return nullptr;
  }
}

// One pass over the parameters. Some hints change state that lasts, such as indent, hidden depth,
// tab or bool group; others set a one-shot flag that the next entry uses up. Parameters,
// separators and spacers become entries and go through the common part at the end of the loop.
void apGUILayoutBuilder::BuildEntries() {
  int level = 0;
  std::vector<int> savedLevels;
  int hiddenDepth = 0;
  int boolDepth = 0;
  bool inBoolGroup = false;
  apGUILayoutTabsObject* tabs = nullptr;
  bool inTab = false;
  bool placeholdersMade = false;
  // The one-shot flags.
  struct OneShots {
    uint8_t sameRow = 0, sameRowShared = 0, sameRow47 = 0, noLabel = 0, noAnimButton = 0,
            noSlider = 0, noStepper = 0, boolAsCheckBox = 0, staticText = 0, beginsLabelGroup = 0,
            notInLabelGroup = 0, ownLabelGroup = 0, readOnly = 0;
    int32_t alignment = 8;
  } once;

  const int count = node_ ? node_->NumParams() : 0;
  for (int i = 0; i < count; ++i) {
    const int t = node_->ParamType(i);
    apGUILayoutObject* entry = nullptr;
    if (t >= kNxParamGuiLayout && t <= kNxParamGuiLayout + kNxGuiSameRow47) {
      switch (t - kNxParamGuiLayout) {
        case kNxGuiIndent:
          ++level;
          break;
        case kNxGuiUnindent:
          // There is no lower limit: level -1 places an entry one step left of the margin.
          --level;
          break;
        case kNxGuiPushIndent:
          savedLevels.push_back(level);
          break;
        case kNxGuiPopIndent:
          if (!savedLevels.empty()) {
            level = savedLevels.back();
            savedLevels.pop_back();
          }
          break;
        case kNxGuiSameRow:
          once.sameRow = 1;
          break;
        case kNxGuiSameRowShared:
          once.sameRowShared = 1;
          break;
        case kNxGuiSeparator:
          entry = new apGUILayoutSeparatorObject();
          break;
        case kNxGuiHorizontalSpacer:
          entry = new apGUILayoutHorizontalSpacerObject();
          break;
        case kNxGuiAlignLeft:
        case kNxGuiAlignQuarter:
        case kNxGuiAlignCentre:
        case kNxGuiAlignThreeQuarters:
        case kNxGuiAlignRight:
          once.alignment = t - kNxParamGuiLayout;
          break;
        case kNxGuiNoLabel:
          once.noLabel = 1;
          break;
        case kNxGuiBeginHidden:
          // A depth and not a flag, so that the first end inside two nested hidden sections does
          // not reveal what follows it.
          ++hiddenDepth;
          break;
        case kNxGuiEndHidden:
          if (hiddenDepth > 0) --hiddenDepth;
          break;
        case kNxGuiEndTab:
          // Keeps tabs, so a later tab joins the same control while entries in between go to the
          // top level. Ending the tab group drops the pointer as well, and the next tab then
          // starts a new control.
          inTab = false;
          break;
        case kNxGuiNoAnimButton:
          once.noAnimButton = 1;
          break;
        case kNxGuiNoSlider:
          once.noSlider = 1;
          break;
        case kNxGuiNoStepper:
          once.noStepper = 1;
          break;
        case kNxGuiEndTabGroup:
          tabs = nullptr;
          inTab = false;
          break;
        case kNxGuiBeginBoolGroup:
          ++boolDepth;
          inBoolGroup = true;
          currentBoolGroupID = 0;
          // Gives this group its own variable; its entries will point to it through MakeEntry.
          boolGroupIds_.push_back(0);
          break;
        case kNxGuiEndBoolGroup:
          if (boolDepth > 0) --boolDepth;
          if (boolDepth == 0) {
            inBoolGroup = false;
            currentBoolGroupID = 0;
          }
          break;
        case kNxGuiBoolAsCheckBox:
          once.boolAsCheckBox = 1;
          break;
        case kNxGuiStaticText:
          once.staticText = 1;
          break;
        case kNxGuiBeginLabelGroup:
          once.beginsLabelGroup = 1;
          break;
        case kNxGuiEndLabelGroup:
          CloseLabelGroup();
          break;
        case kNxGuiNotInLabelGroup:
          once.notInLabelGroup = 1;
          break;
        case kNxGuiOwnLabelGroup:
          once.ownLabelGroup = 1;
          break;
        case kNxGuiReadOnly:
          once.readOnly = 1;
          once.noStepper = 1;
          break;
        case kNxGuiSameRow47:
          once.sameRow47 = 1;
          break;
        default:  // 20 and 21 have no effect
          break;
      }
      // Hints that made no entry stop here, before the reset of the one-shots, so their flags
      // reach the next entry. Separators and spacers go on and use the flags up.
      if (!entry) continue;
    } else if (t == kNxParamGuiTab) {
      void* bound = nullptr;
      node_->GetWidget(i, &bound, nxWhoUser);
      const nxString* label = static_cast<const nxString*>(bound);
      if (!tabs) {
        tabs = new apGUILayoutTabsObject();
        // The control takes its place in the list at its first tab; later tabs of the group are
        // added to it there.
        entries_.push_back(tabs);
      }
      tabs->AddTab(label ? label->Str() : "");
      tabs->visible = hiddenDepth == 0 ? 1 : 0;
      inTab = true;
      continue;
    } else {
      entry = MakeEntry(i, t, once.staticText != 0, inBoolGroup, once.boolAsCheckBox != 0);
      // Pointers and unknown types make no entry; the one-shot flags wait for the next one.
      if (!entry) continue;
    }

    entry->node = node_;
    entry->paramIndex = static_cast<uint32_t>(i);
    entry->indent = level;
    entry->visible = hiddenDepth == 0 ? 1 : 0;
    entry->sameRow = once.sameRow;
    entry->sameRow47 = once.sameRow47;
    entry->sameRowShared = once.sameRowShared;
    entry->noLabel = once.noLabel;
    entry->noSlider = once.noSlider;
    entry->noStepper = once.noStepper;
    entry->readOnly = once.readOnly;
    entry->beginsLabelGroup = once.beginsLabelGroup;
    entry->notInLabelGroup = once.notInLabelGroup;
    entry->ownLabelGroup = once.ownLabelGroup;
    entry->alignment = once.alignment;
    // The button is dropped by the hint, or for a parameter that is not saved with the node.
    entry->noAnimButton = once.noAnimButton ? 1 : (node_->GetParamShouldBeSaved(i) ? 0 : 1);

    // Reads the label group flags from the entry, so it has to follow the copying above.
    AddToLabelGroup(entry);
    AddOwnLabelGroup(entry);

    if (tabs && inTab)
      tabs->AddToCurrentTab(entry);
    else
      entries_.push_back(entry);

    // Runs once, after the first visible entry. With sameRow set, the placeholders are drawn into
    // that entry's row by GroupSameRows. They go to entries_ even if the entry went into a tab, in
    // which case they share the row of the tab control.
    if (entry->visible && !placeholdersMade) {
      std::vector<int32_t> widths{1015};
      if (node_->IsTrue("is_shader") || node_->IsTrue("is_heightfield") ||
          node_->IsTrue("is_scene_maker"))
        widths.push_back(1010);
      widths.push_back(1014);
      for (int32_t key : widths) {
        auto* placeholder = new apGUILayoutDummyButtonObject();
        placeholder->SetWidthMetric(key);
        placeholder->paramIndex = 0;
        placeholder->visible = 1;
        placeholder->sameRow = 1;
        placeholder->alignment = 8;
        placeholder->indent = level;
        placeholder->noLabel = 1;
        placeholder->noAnimButton = 1;
        placeholder->noSlider = 1;
        placeholder->noStepper = 1;
        placeholder->notInLabelGroup = 1;
        entries_.push_back(placeholder);
      }
      placeholdersMade = true;
    }
    once = OneShots();
  }
}

// Only the innermost open group receives the entry. An entry that begins a group but is marked as
// not in it still opens the group, which starts empty.
void apGUILayoutBuilder::AddToLabelGroup(apGUILayoutObject* entry) {
  if (entry->beginsLabelGroup) {
    openLabelGroups_.emplace_back();
    if (!entry->notInLabelGroup) openLabelGroups_.back().push_back(entry);
  } else if (!openLabelGroups_.empty() && !entry->notInLabelGroup) {
    openLabelGroups_.back().push_back(entry);
  }
}

// A group of one makes the label column as wide as the entry's own label, up to the limit.
void apGUILayoutBuilder::AddOwnLabelGroup(apGUILayoutObject* entry) {
  if (entry->ownLabelGroup) closedLabelGroups_.push_back({entry});
}

// ComputeLabelWidths reads closed groups alone, so a group that is begun but not ended sets no
// widths. An end without a begin is ignored.
void apGUILayoutBuilder::CloseLabelGroup() {
  if (openLabelGroups_.empty()) return;
  closedLabelGroups_.push_back(openLabelGroups_.back());
  openLabelGroups_.pop_back();
}

// Entries left out of the new list move to dropped_ and stay alive until Clear, since
// ComputeLabelWidths still visits them through the groups.
void apGUILayoutBuilder::GroupSameRows() { entries_ = apGroupSameRows(entries_, dropped_); }

void apGUILayoutBuilder::CreateWidgets() {
  for (apGUILayoutObject* entry : entries_) {
    if (!entry->visible) continue;
    entry->CreateWidgets(container_, table_);
    entry->SyncGuiEnabled();
  }
}

// Labels of 80 and 120 give 120; labels of 200 and 16 give the limit of 150. A group with no
// visible label keeps w at -1 and takes the limit too. Groups are applied in the order they were
// closed, so the last one that names an entry decides.
void apGUILayoutBuilder::ComputeLabelWidths() {
  const int limit = apMetric(1018, 150);
  for (const auto& group : closedLabelGroups_) {
    int w = -1;
    for (apGUILayoutObject* member : group) {
      if (!member->visible || !member->label) continue;
      w = std::min(limit, std::max(w, member->GetLabelBestWidth()));
    }
    if (w == -1) w = limit;
    for (apGUILayoutObject* member : group) {
      if (!member->visible) continue;
      member->fixedLabelWidth = 1;
      member->labelWidth = w;
    }
  }
}

void apGUILayoutBuilder::PositionEntries() {
  const int margin = apMetric(1022, 10);
  const int spacing = apMetric(1023, 10);
  const int width = container_ ? container_->GetWidth() : 0;
  int y = margin;
  // Widths must be settled before the first Position call, which places the labels.
  ComputeLabelWidths();
  const apGUILayoutObject* previous = nullptr;
  for (apGUILayoutObject* entry : entries_) {
    if (!entry->visible) continue;
    const int h = entry->GetHeight();
    // On the first visible entry previous is null, and the cast of a null pointer gives null, so
    // no gap is added above it.
    if (dynamic_cast<const apGUILayoutTabsObject*>(previous)) y += apMetric(1039, 0);
    const int step = apMetric(1017, margin);
    // What the indent adds on the left it takes from the width, so the right edge stays one margin
    // from the container's edge at any level.
    entry->Position(margin + entry->indent * step, y, width - 2 * margin - entry->indent * step);
    y += h + spacing;
    previous = entry;
  }
  // Replaces the gap after the last entry with the bottom margin. Three rows of 26 leave y at 10 +
  // 3 * 36 = 118, and 118 - 10 + 10 is 118.
  if (container_) container_->SetHeight(y - spacing + margin);
}
