// The custom bindings file's writer: the manager's non-hidden bindings, domain by domain.
#include <string>

#include "lvlib/bindings/custom_input_binding_parser.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "nxlib/foundation/atomic_file.h"

namespace {

// Basic, 3D preview, network view, render view, view windows, paint mode, animation pane.
const LV2InputDomain kWriteOrder[] = {
    kLV2BasicDomain,       kLV2PreviewDomain,   kLV2NetworkViewDomain,  kLV2RenderViewDomain,
    kLV2ViewWindowsDomain, kLV2PaintModeDomain, kLV2AnimationPaneDomain};

constexpr const char* kNotFound = "Not found";

}  // namespace

std::string LV2InputBindingManager::CustomBindingsText() const {
  std::string out = "<?xml version=\"1.0\"?>\n<bindings>\n";
  for (const LV2InputDomain& domain : kWriteOrder) WriteDomainBindings(out, domain);
  out += "</bindings>\n";
  return out;
}

void LV2InputBindingManager::WriteDomainBindings(std::string& out,
                                                 const LV2InputDomain& domain) const {
  const std::string key = GetDomainKey(domain);
  if (key == kNotFound) return;
  out += "<domain key=\"" + key + "\">\n";
  for (const LV2InputAction& action : GetActionsForDomain(domain, kLV2AllActionGroups))
    WriteActionBindings(out, domain, action);
  out += "</domain>\n";
}

void LV2InputBindingManager::WriteActionBindings(std::string& out, const LV2InputDomain& domain,
                                                 const LV2InputAction& action) const {
  const std::string key = GetActionKey(action);
  const std::vector<LV2InputBinding> bindings = GetBindingsForAction(action);
  if (key == kNotFound || bindings.empty()) return;
  out += "\t<action key=\"" + key + "\">\n";
  // Only this domain's bindings, since the reader files each binding under the domain it stands
  // in. An action bound in two domains still comes back with only the later domain's bindings:
  // the reader clears an action's bindings, in every domain, when it first meets it in a domain.
  for (const LV2InputBinding& binding : bindings)
    if (!binding.hidden && binding.domain == domain) binding.WriteXML(out, "\t\t");
  out += "\t</action>\n";
}

void LV2InputBindingManager::WriteCustomBindings() const {
  std::string path;
  if (!LV2GetCustomBindingsPath(path)) return;
  const std::string text = CustomBindingsText();
  // Written whole or not at all: a failed write keeps the user's previous file.
  nxAtomicFile file;
  if (!file.Open(path.c_str())) return;
  if (!file.Write(text.data(), text.size())) return;
  file.Commit();
}
