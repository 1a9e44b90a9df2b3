// apObjectPart: parameters and the deletion rule.
#include "lvlib/builtinnodes/object_part.h"

apObjectPart::apObjectPart() {
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiStaticText);
  Param(part_, "part", nxString("None"));
  Param(shader_, "shader", nxString());
  Gui(kNxGuiEndLabelGroup);
}

apObjectPart::~apObjectPart() = default;

// The count includes this part itself, so two means a sibling shares its name. With Wood, Wood and
// Metal, either Wood may go but Metal may not. Without a parent the answer is no.
bool apObjectPart::CanUserDestroy() {
  nxBase* parent = Parent();
  if (!parent) return false;
  int sharing = 0;
  for (int i = 0; i < parent->NumChildren(); ++i) {
    auto* part = dynamic_cast<apObjectPart*>(parent->Child(i));
    if (part && part->part_ == part_) ++sharing;
  }
  return sharing >= 2;
}
