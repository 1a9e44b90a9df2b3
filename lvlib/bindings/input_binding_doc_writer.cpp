// The MediaWiki page of the input bindings.
#include "lvlib/bindings/input_binding_doc_writer.h"

#include <string>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "nxlib/foundation/console.h"
#include "orvane/resources/resource_manager.h"

namespace {

constexpr char kDocsTable[] = "BindingsActionsDocs";

// The table's entry for the key name; "<key>Docs" itself when it has none.
std::string Documentation(const std::string& keyName) {
  std::string text;
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", kDocsTable, keyName + "Docs",
                                                             text);
  return text;
}

}  // namespace

apInputBindingDocWriter::apInputBindingDocWriter() : manager_(LV2InputBindingManager::Instance()) {}

apInputBindingDocWriter::~apInputBindingDocWriter() = default;

void apInputBindingDocWriter::WriteText(FILE* file, const nxString& text) {
  std::fputs(text.Str(), file);
}

apInputBindingDocWriterMediaWiki::apInputBindingDocWriterMediaWiki() = default;
apInputBindingDocWriterMediaWiki::~apInputBindingDocWriterMediaWiki() = default;

void apInputBindingDocWriterMediaWiki::WriteTitle(FILE* file, const nxString& title) {
  WriteText(file, nxString("== ") + title + " ==\n");
}

bool apInputBindingDocWriterMediaWiki::DomainTexts(const LV2InputDomain& domain, std::string& name,
                                                   std::string& docs) const {
  const std::string key = manager_->GetDomainKey(domain);
  if (key.empty()) {
    nxPrintDebugMessage("Unable to find domain key");
    return false;
  }
  name = manager_->GetDomainName(domain);
  if (name.empty()) {
    nxPrintDebugMessage("Unable to get domain name");
    return false;
  }
  docs = Documentation(key);
  if (docs.empty()) {
    nxPrintDebugMessage("Unable to get domain description");
    return false;
  }
  return true;
}

void apInputBindingDocWriterMediaWiki::WriteDomainSection(FILE* file,
                                                          const LV2InputDomain& domain) {
  std::string name, docs;
  if (!DomainTexts(domain, name, docs)) return;
  WriteText(file, ("\n=== " + name + " ===\n" + docs + "\n\n").c_str());
}

void apInputBindingDocWriterMediaWiki::WriteDomainHeading(FILE* file,
                                                          const LV2InputDomain& domain) {
  std::string name, docs;
  if (!DomainTexts(domain, name, docs)) return;
  WriteText(file, ("==== " + name + " ====").c_str());
}

void apInputBindingDocWriterMediaWiki::WriteEnd(FILE* file) { WriteText(file, ""); }

void apInputBindingDocWriterMediaWiki::WriteAction(FILE* file, const LV2InputDomain& domain,
                                                   const LV2InputAction& action) {
  const std::string key = manager_->GetActionKey(action);
  if (key.empty()) {
    nxPrintDebugMessage("Unable to find action key");
    return;
  }
  const std::string name = manager_->GetActionName(action);
  if (name.empty()) {
    nxPrintDebugMessage("Unable to get action name");
    return;
  }
  std::vector<std::string> texts;
  if (!manager_->GetBindingDescriptions(domain, action, true, true, texts)) {
    nxPrintDebugMessage("Unable to get bindings strings");
    return;
  }
  const std::string docs = Documentation(key);
  std::string line = "<u>" + name;
  if (!docs.empty() && docs != key + "Docs")
    line += ":</u> " + docs + "&nbsp;&nbsp;";
  else
    line += "</u>&nbsp;&nbsp;";
  for (const std::string& text : texts) line += "[ " + text + " ] ";
  line += "<br />\n";
  WriteText(file, line.c_str());
}
