// apInputBindingDocWriter: writes the input bindings as a documentation page; the MediaWiki
// kind is the only one. A driver opens the file and chooses what goes on the page.
#pragma once

#include <cstdio>

#include "lvlib/bindings/input_action.h"
#include "nxlib/foundation/string.h"

class LV2InputBindingManager;

class apInputBindingDocWriter {
 public:
  // Takes the binding manager, creating it when it does not exist yet; not owned.
  apInputBindingDocWriter();
  virtual ~apInputBindingDocWriter();

  virtual void WriteTitle(FILE* file, const nxString& title) = 0;
  // The domain's heading and its documentation paragraph.
  virtual void WriteDomainSection(FILE* file, const LV2InputDomain& domain) = 0;
  // A smaller heading with the name only, and no line feed after it.
  virtual void WriteDomainHeading(FILE* file, const LV2InputDomain& domain) = 0;
  virtual void WriteEnd(FILE* file) = 0;
  // One line with the action's name, its documentation and its inputs in the domain.
  virtual void WriteAction(FILE* file, const LV2InputDomain& domain,
                           const LV2InputAction& action) = 0;

  // Unchanged: nothing is escaped.
  void WriteText(FILE* file, const nxString& text);

 protected:
  LV2InputBindingManager* manager_;
};

class apInputBindingDocWriterMediaWiki : public apInputBindingDocWriter {
 public:
  apInputBindingDocWriterMediaWiki();
  ~apInputBindingDocWriterMediaWiki() override;

  void WriteTitle(FILE* file, const nxString& title) override;
  void WriteDomainSection(FILE* file, const LV2InputDomain& domain) override;
  void WriteDomainHeading(FILE* file, const LV2InputDomain& domain) override;
  void WriteEnd(FILE* file) override;
  void WriteAction(FILE* file, const LV2InputDomain& domain, const LV2InputAction& action) override;

 private:
  // The domain's name and documentation; false (after its debug message) when one is missing.
  bool DomainTexts(const LV2InputDomain& domain, std::string& name, std::string& docs) const;
};
