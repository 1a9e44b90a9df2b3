// apAnimTCBEditPane: the tension, continuity and bias fields of the curve editor's toolbar
// strip. It shows the values of the keys selected in the canvas and writes typed or stepped
// values straight into every selected key.
#pragma once

#include <set>
#include <string>

#include "orvane/controls/pane.h"

class apAnimCurveEditorPane;
class nxAnimate;

namespace Orvane {
class OVEditText;
class OVStaticText;
class OVStepper;
}  // namespace Orvane

class apAnimTCBEditPane : public Orvane::OVPane {
 public:
  // Indices of the three values.
  static constexpr int kTension = 1, kContinuity = 2, kBias = 3;

  apAnimTCBEditPane(apAnimCurveEditorPane* owner, const Orvane::OVRect& bounds,
                    Orvane::OVWindow& window);
  ~apAnimTCBEditPane() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  void ClearSelection();
  // Asks the canvas (through the owner) for its selected keys.
  void RefreshSelection();
  void UpdateFields();
  // Writes one field's number into every selected key; a field whose leading number is not
  // finite writes nothing.
  void ApplyField(int index);
  // Plus or minus 0.02, unclamped.
  void StepValue(int index, bool up);
  // The animation of the curve editor's selected parameter, null for none.
  nxAnimate* GetSelectedAnimation();

  const std::set<int>& GetSelectedKeys() const { return selectedKeys_; }
  Orvane::OVStaticText* GetLabel(int index) const { return labels_[index - 1]; }
  Orvane::OVEditText* GetField(int index) const { return fields_[index - 1]; }
  Orvane::OVStepper* GetStepper(int index) const { return steppers_[index - 1]; }
  // The cue a field shows while empty: "--" when the selected keys disagree.
  const std::string& GetCueText(int index) const { return cues_[index - 1]; }

 private:
  void CreateControls();
  void ShowMultipleKeys(nxAnimate& anim);
  void SetCue(int i, const std::string& cue);
  // Changes the value of index in every selected key by the function of its old value.
  template <class Change>
  void ChangeSelectedKeys(int index, const Change& change);

  apAnimCurveEditorPane* owner_;  // not owned
  // Tension, continuity, bias; the controls belong to the control tree.
  Orvane::OVStaticText* labels_[3] = {};
  Orvane::OVEditText* fields_[3] = {};
  Orvane::OVStepper* steppers_[3] = {};
  std::string cues_[3];
  std::set<int> selectedKeys_;
  bool applying_ = false;
  int editing_ = 0;
};
