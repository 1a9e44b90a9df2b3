// The note: a sticky note in the node network, all of it parameters the network view draws.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

class Note : public nxBase {
 public:
  Note();
  // Reads the older "note_text" as "gui_note_text".
  bool SetParamFromString(const char* name, const nxString& value, nxBase* who) override;
  using nxBase::SetParamFromString;

  nxVector nodeSize;
  nxString noteText;
  nxManRgb noteTextColour;
  unsigned char useCustomTextSize = 0;
  int customTextSize = 10;
  nxManRgb nodeColour;

 private:
  nxStringHint textHint_;
  nxIntHint sizeHint_;
};

nxBase* Note_Create();
void Note_Destroy(nxBase* node);
