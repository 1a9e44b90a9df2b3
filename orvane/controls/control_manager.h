// OVControlManager: the ordered list of a window's or a container's controls; it owns them.
#pragma once

#include <cstdint>
#include <fstream>
#include <vector>

#include "orvane/core/commander.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
}  // namespace Orvane

namespace Orvane::details {

class OVControlManager : public OVObject {
 public:
  OVControlManager() = default;
  OVControlManager(const OVControlManager&) = delete;
  OVControlManager& operator=(const OVControlManager&) = delete;
  // Deletes every member.
  ~OVControlManager() override;

  // A null control prints "Bad control" and is not added.
  void AddControl(OVControl* control);
  // Every occurrence; ignored while the list deletes its members.
  void RemoveControl(const OVControl* control);
  // Each member's children before the member itself.
  bool IsThisYours(const OVControl* control) const;
  // Depth first, each member before its children.
  OVControl* FindControl(const OVSignature& signature) const;
  // Each member's children first, then the member when its exact class is OVRadioButton (a
  // derived class does not count) and its group matches.
  void ToggleOffRadioButtons(uint32_t group) const;
  void Dump(std::ofstream* stream, uint32_t indent) const;
  void DumpBindingsFor(const OVControl* control, std::ofstream* stream, uint32_t indent) const;
  void DestroyControls();

  const std::vector<OVControl*>& GetControls() const { return controls_; }
  bool IsDestroying() const { return destroying_ != 0; }

 private:
  std::vector<OVControl*> controls_;  // owned
  uint8_t destroying_ = 0;
};

}  // namespace Orvane::details
