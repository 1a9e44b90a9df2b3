// The note's parameters and its older text name.
#include "plugins/corenodes/registration/note.h"

#include <cstring>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/registration/node_factory.h"

// Builds a note that is nothing but parameters: the constructor first sets up the two hints, then
// declares the parameters between layout markers in the order in which they are listed. A text
// that arrives under the older name is redirected and then takes the base class's path like any
// other parameter. The two free functions at the end are the pair for the class pool.
Note::Note() {
  textHint_.SetStyleFlags(nxStringHint::kNxStringStyleMultilineLabelAbove);
  sizeHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  sizeHint_.SetParam("min_value", 8, nxWhoSystem, true);
  sizeHint_.SetParam("max_value", 48, nxWhoSystem, true);
  // Labels the parameter declared last, so each call has to come straight after its own Param
  // line; with another Param in between, that one would get the label.
  const auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };

  Gui(kNxGuiBeginHidden);
  Param(nodeSize, "gui_node_size", nxVector(240, 220, 1));
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiNoLabel);
  Param(noteText, "gui_note_text", nxString(), &textHint_);
  label("Note Text");
  Gui(kNxGuiBeginLabelGroup);
  Param(noteTextColour, "gui_note_text_colour", nxManRgb(0, 0, 0, 100));
  label("Text Colour");
  Gui(kNxGuiEndLabelGroup);
  Param(useCustomTextSize, "gui_note_use_custom_text_size", 0);
  label("Use custom text size");
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(customTextSize, "gui_note_custom_text_size", 10, &sizeHint_);
  label("Custom text size");
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginLabelGroup);
  Param(nodeColour, "gui_node_colour", nxManRgb(0.99f, 0.96f, 0.61f, 100));
  label("Colour");
  Gui(kNxGuiEndLabelGroup);
  DeclareTrue("is_note");
}

bool Note::SetParamFromString(const char* name, const nxString& value, nxBase* who) {
  // The match is exact and case-sensitive; whatever the base returns for the redirected name is
  // the result.
  if (std::strcmp(name, "note_text") == 0)
    return nxBase::SetParamFromString("gui_note_text", value, who);
  return nxBase::SetParamFromString(name, value, who);
}

nxBase* Note_Create() { return CreateNode<Note>(); }
void Note_Destroy(nxBase* node) { DestroyNode(node); }
