// apGUILayoutBuilder: lays out a node's parameter panel from its parameter list alone; walks
// the list once into layout entries, groups rows, creates the widgets and places them.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "lvlib/paramview/gui_layout_object.h"
#include "orvane/graphics/rect.h"

class apGUILayoutBuilder {
 public:
  // Shared by the radio buttons of the bool group the walk is in; 0 at each group's start.
  static uint32_t currentBoolGroupID;

  apGUILayoutBuilder();
  ~apGUILayoutBuilder();
  apGUILayoutBuilder(const apGUILayoutBuilder&) = delete;
  apGUILayoutBuilder& operator=(const apGUILayoutBuilder&) = delete;

  // The table must already hold one null slot per parameter of the node.
  void Layout(nxBase* node, const Orvane::OVRect& bounds, Orvane::OVControl* container,
              apParamWidgetTable* table);
  // -1 before Layout; else both margins, the visible top-level rows and the spacing between.
  int GetTotalHeight() const;
  // Destroys every entry it made; the widgets stay.
  void Clear();

  const std::vector<apGUILayoutObject*>& GetEntries() const { return entries_; }
  bool IsLaidOut() const { return laidOut_ != 0; }

  // The steps of Layout.
  void BuildEntries();
  void GroupSameRows();
  void CreateWidgets();
  void ComputeLabelWidths();
  void PositionEntries();

 private:
  void AddToLabelGroup(apGUILayoutObject* entry);
  void AddOwnLabelGroup(apGUILayoutObject* entry);
  void CloseLabelGroup();
  // The entry kind for a parameter of type `type`, or null for a type that makes none.
  apGUILayoutObject* MakeEntry(int index, int type, bool staticText, bool inBoolGroup,
                               bool boolAsCheckBox);

  nxBase* node_ = nullptr;
  Orvane::OVRect bounds_{0, 0, 0, 0};
  Orvane::OVControl* container_ = nullptr;
  std::vector<apGUILayoutObject*> entries_;
  apParamWidgetTable* table_ = nullptr;
  uint8_t laidOut_ = 0;
  std::vector<std::vector<apGUILayoutObject*>> openLabelGroups_;
  std::vector<std::vector<apGUILayoutObject*>> closedLabelGroups_;
  // Entries the grouping dropped; label groups still name them.
  std::vector<apGUILayoutObject*> dropped_;
  // One group variable per bool group of the walk, so that two bool groups of a node are two
  // radio groups; a deque keeps the entries' pointers valid.
  std::deque<uint32_t> boolGroupIds_;
};
