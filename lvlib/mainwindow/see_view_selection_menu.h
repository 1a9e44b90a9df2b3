// The items of a 3D preview's context menu that select an object of the project, each with a
// swatch of the object's preview colour.
#pragma once

#include <cstdint>
#include <vector>

class apProject;
class nxBase;
namespace Orvane {
class OVMenu;
class OVMenuItem;
}  // namespace Orvane

// The swatch byte of one colour channel: gamma 1/2.2 (single precision), 0 to 255, truncated.
uint8_t apSwatchChannel(float value);

// Gives the item a 14 x 14 swatch of the object's preview colour, made of apSwatchChannel bytes;
// nothing for white or for an object without preview display options.
void apSetPreviewColourSwatch(nxBase* object, Orvane::OVMenuItem& item);

// Replaces `objects` with the objects the preview can select (the current one included, in
// natural order) and appends one item per object named after it, with command numbers counting
// up from *firstCommand (an int). Nothing without a project.
void apAddSeeViewSelectionMenuItems(apProject* project, const void* firstCommand,
                                    Orvane::OVMenu* menu, std::vector<nxBase*>& objects,
                                    nxBase* current);
