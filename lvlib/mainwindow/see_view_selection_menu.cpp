// The 3D preview's object-selection items.
#include "lvlib/mainwindow/see_view_selection_menu.h"

#include <cmath>

#include "lvlib/app/project.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/colour.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

uint8_t apSwatchChannel(float value) {
  const float lifted = std::pow(value, 0.45454544f);
  // A negative channel gives NaN, which reads as dark.
  if (!(lifted > 0.0f)) return 0;
  if (lifted >= 1.0f) return 255;
  return static_cast<uint8_t>(static_cast<int>(lifted * 255.0f));
}

void apSetPreviewColourSwatch(nxBase* object, Orvane::OVMenuItem& item) {
  auto* handler = object ? dynamic_cast<apPreviewHandler*>(object->PreviewHandler()) : nullptr;
  if (!handler || !handler->SupportsPreviewDisplayOptions()) return;
  const nxManRgb colour = handler->GetPreviewColour();
  // White is the colour of an object nobody tinted: it gets no swatch.
  if (colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f) return;
  Orvane::OVBitmap swatch(14, 14, false);
  swatch.FillEntireBitmap(Orvane::OVColour{apSwatchChannel(colour.r), apSwatchChannel(colour.g),
                                           apSwatchChannel(colour.b), 255});
  item.SetImage(swatch);
}

void apAddSeeViewSelectionMenuItems(apProject* project, const void* firstCommand,
                                    Orvane::OVMenu* menu, std::vector<nxBase*>& objects,
                                    nxBase* current) {
  if (!project) return;
  const unsigned char sorted = 1;
  objects = project->GetObjectsEligibleForSeeViewSelection(current, sorted);
  int command = firstCommand ? *static_cast<const int*>(firstCommand) : 0;
  for (nxBase* object : objects) {
    Orvane::OVMenuItem item;
    apSetPreviewColourSwatch(object, item);
    item.SetText(object->Name().Str());
    // The number is the item's id, which a chosen item reports, and its command number.
    const auto number = static_cast<uint32_t>(command++);
    item.SetItemID(number);
    item.SetCommand(Orvane::OVCommand(Orvane::kOVNoCommandCode, number));
    if (menu) menu->AppendAMenuItem(item);
  }
}
