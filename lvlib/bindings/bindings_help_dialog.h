// LV2BindingsHelpDialog: lists every domain's actions with the inputs bound to them, above a
// settings guide that a disclosure triangle shows or hides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lvlib/bindings/input_action.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OV1DHierarchicList;
class OVDisclosureTriangle;
class OVPrimaryGroup;
class OVStaticText;
}  // namespace Orvane

class LV2BindingsHelpDialog : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("INPT");
  // How far the window grows with the guide: metric 1046.
  static constexpr int32_t kGuideHeightMetric = 1046;
  static constexpr int32_t kDefaultGuideHeight = 121;

  LV2BindingsHelpDialog(Orvane::OVCommander* commander, const std::string& descriptionName,
                        const std::string& windowName);
  ~LV2BindingsHelpDialog() override;

  void Setup() override;
  // Sets the triangle without notification, then applies the state.
  void SetSettingsGuideShown(const unsigned char& shown);
  void ApplySettingsGuideState(unsigned char shown);
  void FillList();
  void AddActionRow(uint32_t parent, const LV2InputDomain& domain, const LV2InputAction& action);
  void HandleTriangleChanged();
  void HandleBindingsSchemeChanged();

  Orvane::OV1DHierarchicList* GetList() const { return list_; }
  Orvane::OVDisclosureTriangle* GetTriangle() const { return triangle_; }
  Orvane::OVStaticText* GetLabel() const { return label_; }
  Orvane::OVPrimaryGroup* GetGuide() const { return guide_; }
  const std::vector<Orvane::OVStaticText*>& GetGuideTexts() const { return guideTexts_; }
  int32_t GetGuideHeight() const { return guideHeight_; }
  unsigned char IsGuideShown() const { return guideShown_; }

 private:
  // A top-level row with the domain's name and its actions of the group under it.
  void AddDomainRows(uint32_t parent, const LV2InputDomain& domain, int32_t group);

  // The controls belong to the window.
  Orvane::OV1DHierarchicList* list_ = nullptr;
  Orvane::OVDisclosureTriangle* triangle_ = nullptr;
  Orvane::OVStaticText* label_ = nullptr;
  Orvane::OVPrimaryGroup* guide_ = nullptr;
  std::vector<Orvane::OVStaticText*> guideTexts_;
  int32_t guideHeight_;
  unsigned char guideShown_ = 1;
};
