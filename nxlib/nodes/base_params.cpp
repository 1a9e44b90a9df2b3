// nxBase: parameter declaration and lookup, display names, flags and groups.
#include "nxlib/nodes/base.h"

#include "nxlib/nodes/base_internal.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/report.h"

// ---------------------------------------------------------------------------------------------
// Declaration

bool nxBase::DeclareParam(nxParamType type, void* member, const char* name, void* hint) {
  ParamRecord record;
  record.type = type;
  record.member = member;
  record.name = name;
  record.displayName = kNxParamNoDisplayName;
  record.displayNameShorter = kNxParamNoDisplayName;
  record.hint = static_cast<nxParamHint*>(hint);
  if (!record.hint) {
    if (type == kNxParamInt) record.hint = nxDefaultIntHint();
    if (type == kNxParamDouble || type == kNxParamFloat) record.hint = nxDefaultDoubleHint();
  }
  if (nxIsGuiParamType(type)) record.changeNotification = false;
  params_.push_back(std::move(record));
  if (!groupStack_.empty()) AddParamToParamGroup(NumParams() - 1, groupStack_.back());
  return true;
}

bool nxBase::Param(int& member, const char* name, int defaultValue, nxIntHint* hint) {
  DeclareParam(kNxParamInt, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(double& member, const char* name, const double& defaultValue,
                   nxDoubleHint* hint) {
  DeclareParam(kNxParamDouble, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(float& member, const char* name, const float& defaultValue, nxDoubleHint* hint) {
  DeclareParam(kNxParamFloat, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxVector& member, const char* name, const nxVector& defaultValue,
                   nxVectorHint* hint) {
  DeclareParam(kNxParamVector, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxManRgb& member, const char* name, const nxManRgb& defaultValue,
                   nxFColHint* hint) {
  DeclareParam(kNxParamFCol, &member, name, static_cast<nxParamHint*>(hint));
  member.r = defaultValue.r;
  member.g = defaultValue.g;
  member.b = defaultValue.b;
  if (defaultValue.tag != 0) member.tag = defaultValue.tag;
  return true;
}

bool nxBase::Param(nxString& member, const char* name, const nxString& defaultValue,
                   nxStringHint* hint) {
  DeclareParam(kNxParamString, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  if (hint && (hint->GetStyleFlags() &
               (nxStringHint::kNxStringStyleStatic | nxStringHint::kNxStringStyleSeparator))) {
    SetParamShouldBeSaved(NumParams() - 1, false);
  }
  return true;
}

bool nxBase::Param(nxPtr& member, const char* name, const nxPtr& defaultValue, nxPtrHint* hint) {
  DeclareParam(kNxParamPtr, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(unsigned char& member, const char* name, unsigned char defaultValue,
                   nxBoolHint* hint) {
  DeclareParam(kNxParamBool, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxFile& member, const char* name, const nxString& defaultValue,
                   nxLinkHint* hint) {
  DeclareParam(kNxParamFile, &member, name, static_cast<nxParamHint*>(hint));
  member.SetOwner(this, NumParams() - 1);
  member.SetFileString(defaultValue);
  return true;
}

bool nxBase::Param(nx2Vector& member, const char* name, const nx2Vector& defaultValue,
                   nx2VectorHint* hint) {
  DeclareParam(kNxParam2Vector, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Gui(nxGuiHint entry) {
  return DeclareParam(static_cast<nxParamType>(kNxParamGuiLayout + entry), nullptr, "", nullptr);
}

bool nxBase::Gui(nxGuiHint entry, int count) {
  for (int i = 0; i < count; ++i) Gui(entry);
  return true;
}

bool nxBase::PushButton(nxGuiPushButton& button, const char* name) {
  DeclareParam(kNxParamPushButton, &button, name, nullptr);
  button.Bind(this, name);
  return true;
}

bool nxBase::AddGuiAction(std::vector<nxString>& triggers, std::vector<nxString>& targets,
                          const nxGuiActionPreset& preset) {
  const std::vector<nxString>& constTriggers = triggers;
  const std::vector<nxString>& constTargets = targets;
  return AddGuiAction(constTriggers, constTargets, preset);
}

bool nxBase::AddGuiAction(const std::vector<nxString>& triggers,
                          const std::vector<nxString>& targets, const nxGuiActionPreset& preset) {
  if (!guiActions_) guiActions_ = std::make_unique<nxGuiActionList>(this);
  return guiActions_->Add(triggers, targets, preset);
}

bool nxBase::GuiTab(const char* label, const char* name) {
  guiTabLabels_.push_back(std::make_unique<nxString>(label));
  return DeclareParam(kNxParamGuiTab, guiTabLabels_.back().get(), name, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Lookup, display names, flags, groups

bool nxBase::FindParam(int& index, const char* name) const {
  index = 0;
  if (!name || name[0] == '\0') return false;
  const nxString wanted(name);
  for (size_t i = 0; i < params_.size(); ++i) {
    if (params_[i].name == wanted) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

nxParamType nxBase::ParamType(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].type
                           : static_cast<nxParamType>(-1);
}

nxString nxBase::ParamName(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].name : nxString();
}

void* nxBase::ParamPtr(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].member : nullptr;
}

nxParamHint* nxBase::ParamHint(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].hint : nullptr;
}

bool nxBase::GetWidget(int index, void** out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (nxIsGuiParamType(ParamType(index))) {
    *out = ParamPtr(index);
    return true;
  }
  nxWarning("GetParam: Not a widget, parameter: " + nxbase_detail::Quoted(ParamName(index)) +
            " in class: " + RegisteredClassName());
  return false;
}

bool nxBase::FindParamByAnyInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (ParamType(i) == kNxParamFile && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::FindParamByExternalInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (IsParamExternalLink(i) && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::FindParamByInternalInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (IsParamInternalLink(i) && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::IsParamExternalLink(int index) const {
  return ParamType(index) == kNxParamFile && static_cast<nxFile*>(ParamPtr(index))->IsExternal();
}

bool nxBase::IsParamInternalLink(int index) const {
  return ParamType(index) == kNxParamFile && static_cast<nxFile*>(ParamPtr(index))->IsInternal();
}

bool nxBase::IsParamStaticText(int index) const {
  if (ParamType(index) != kNxParamString || index <= 0) return false;
  for (int i = index - 1; i >= 0 && ParamType(i) >= kNxParamGuiLayout; --i) {
    if (ParamType(i) == kNxParamGuiLayout + kNxGuiStaticText) return true;
  }
  return false;
}

nxString nxBase::ParamDisplayName(int index) const {
  if (!ValidIndex(index)) return nxString();
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  if (record.displayName != kNxParamNoDisplayName) return record.displayName;
  return record.name.Humanized();
}

nxString nxBase::ParamDisplayNameShorter(int index) const {
  if (!ValidIndex(index)) return nxString();
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  if (record.displayNameShorter != kNxParamNoDisplayName) return record.displayNameShorter;
  return ParamDisplayName(index);
}

void nxBase::SetParamDisplayName(int index, nxString text) {
  SetParamDisplayNames(index, text, text);
}

void nxBase::SetParamDisplayNames(int index, const nxString& text, const nxString& shorter) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].displayName = text;
  params_[static_cast<size_t>(index)].displayNameShorter = shorter;
}

bool nxBase::GetParamShouldBeSaved(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].shouldBeSaved;
}

bool nxBase::GetParamShouldBeSaved(const char* name) const {
  int index = 0;
  return !FindParam(index, name) || GetParamShouldBeSaved(index);
}

void nxBase::SetParamShouldBeSaved(int index, bool save) {
  if (ValidIndex(index)) params_[static_cast<size_t>(index)].shouldBeSaved = save;
}

void nxBase::SetParamShouldBeSaved(const char* name, bool save) {
  int index = 0;
  if (FindParam(index, name)) SetParamShouldBeSaved(index, save);
}

void nxBase::SetParamReadLimits(const char* name, double lo, double hi) {
  int index = 0;
  if (!FindParam(index, name)) return;
  ParamRecord& record = params_[static_cast<size_t>(index)];
  record.readLimited = true;
  record.readLo = lo;
  record.readHi = hi;
}

void nxBase::SetParamGuiEnabled(int index, bool enabled) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].guiEnabled = enabled;
  int32_t data = index;
  SendAMessage(enabled ? kNxParamGuiEnabledMessage : kNxParamGuiDisabledMessage, &data);
}

void nxBase::SetParamGuiEnabled(const char* name, bool enabled) {
  int index = 0;
  if (FindParam(index, name)) SetParamGuiEnabled(index, enabled);
}

bool nxBase::IsParamGuiEnabled(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].guiEnabled;
}

void nxBase::SetParamGuiActivated(int index, bool activated) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].guiActivated = activated;
  int32_t data = index;
  SendAMessage(kNxParamGuiActivatedMessage, &data);
  if (ParamChangeNotification(index)) CallParamChanged(index, nxWhoSystem, false);
}

void nxBase::SetParamGuiActivated(const char* name, bool activated) {
  int index = 0;
  if (FindParam(index, name)) SetParamGuiActivated(index, activated);
}

bool nxBase::IsParamGuiActivated(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].guiActivated;
}

bool nxBase::ParamChangeNotification(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].changeNotification;
}

void nxBase::SetParamChangeNotification(int index, bool on) {
  if (ValidIndex(index)) params_[static_cast<size_t>(index)].changeNotification = on;
}

void nxBase::AddParamToParamGroup(int index, int group) {
  const int type = ParamType(index);
  if (type < 0 || type > 11) return;
  groups_[group].insert(index);
}

void nxBase::AddParamToParamGroup(const nxString& name, int group) {
  int index = 0;
  if (FindParam(index, name.Str())) AddParamToParamGroup(index, group);
}

bool nxBase::IsParamInParamGroup(int index, int group) const {
  auto it = groups_.find(group);
  return it != groups_.end() && it->second.count(index) != 0;
}

std::set<int> nxBase::GetParamsInParamGroup(int group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? std::set<int>() : it->second;
}

nxAnimate* nxBase::ParamAnim(int index) {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].anim.get() : nullptr;
}

const nxAnimate* nxBase::ParamAnim(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].anim.get() : nullptr;
}

std::unique_ptr<nxAnimate>& nxBase::ParamAnimSlot(int index) {
  return params_[static_cast<size_t>(index)].anim;
}
