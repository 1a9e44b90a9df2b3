// Layout bindings: an edge of a control following an edge of its window or of another control
// as that one moves or changes size.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVControl;
class OVWindow;

enum OVBindingEdge : uint32_t {
  kOVEdgeNone = 0,
  kOVEdgeTop = 1,
  kOVEdgeLeft = 2,
  kOVEdgeBottom = 3,
  kOVEdgeRight = 4,
  kOVEdgeHorizontal = 5,
  kOVEdgeVertical = 6,
  kOVEdgeCentreHorizontal = 7,
  kOVEdgeWidth = 8,
};

// The label the dumps print; "No edge" for values outside the table.
const char* OVBindingEdgeLabel(uint32_t edge);

namespace details {

// One binding: when the driving edge moves, the bound control's following edge follows.
class OVBinder : public OVObject {
 public:
  OVBinder(OVControl* control, OVBindingEdge drivingEdge, OVBindingEdge followingEdge);
  OVBinder(const OVBinder& other);
  OVBinder& operator=(const OVBinder& other);
  ~OVBinder() override;

  void ApplyBinding(int32_t delta) const;
  void ApplyCentreHorizontalBinding(int32_t width) const;
  bool IsThisYou(const OVControl* control) const { return control_ == control; }
  bool IsThisYouDetailed(const OVBinder* other) const;
  void Dump() const;

  OVControl* GetControl() const { return control_; }
  OVBindingEdge GetDrivingEdge() const { return drivingEdge_; }
  OVBindingEdge GetFollowingEdge() const { return followingEdge_; }

 private:
  OVControl* control_;  // not owned
  OVBindingEdge drivingEdge_;
  OVBindingEdge followingEdge_;
};

// A window or a control that a control is bound to; exactly one of the two is set.
struct OVBounder {
  OVWindow* window = nullptr;    // not owned
  OVControl* control = nullptr;  // not owned

  bool operator<(const OVBounder& other) const;
  bool operator==(const OVBounder& other) const {
    return window == other.window && control == other.control;
  }
};

// Held by every control and window. The bindings of the controls bound to the owner, by the
// owner's edge that drives them, and the bounders the owner itself is bound to.
class OVBindingManager : public OVMessenger {
 public:
  // A window's manager has no owner.
  explicit OVBindingManager(OVControl* owner = nullptr);
  OVBindingManager(const OVBindingManager&) = delete;
  OVBindingManager& operator=(const OVBindingManager&) = delete;
  ~OVBindingManager() override;

  void SetOwner(OVControl* owner) { owner_ = owner; }
  OVControl* GetOwner() const { return owner_; }

  void AddBounder(const OVBounder& bounder);
  const std::set<OVBounder>& GetBounders() const { return bounders_; }
  // Driving edges None, Horizontal, Vertical and anything above Width are ignored.
  void AddBinding(const OVBinder& binder);
  void RemoveBinding(const OVBinder& binder);
  void RemoveBindingsForControl(const OVControl* control);
  bool AreYouBinding(const OVControl* control) const;
  // A control may be suspended more than once; one resume ends every suspension.
  void SuspendBindingFor(OVControl* control) { suspended_.push_back(control); }
  void ResumeBindingFor(const OVControl* control);
  bool IsSuspended(const OVControl* control) const;

  void ApplyTopBindings(int32_t delta);
  void ApplyLeftBindings(int32_t delta);
  void ApplyBottomBindings(int32_t delta);
  void ApplyRightBindings(int32_t delta);
  void ApplyWidthBindings(int32_t delta);
  // With the driving object's new width.
  void ApplyCentreHorizontalBindings(int32_t width);
  // Each non-zero delta applies its list: top, left, bottom, right.
  void ApplyBindings(int32_t top, int32_t left, int32_t bottom, int32_t right);
  // Only the size change counts: a pure move applies just the centre-horizontal list.
  void DoBindingsFromRects(const OVRect& oldRect, const OVRect& newRect);
  // Asks every window and control the owner is bound to to drop the owner's bindings.
  void BreakAllBindings();
  void ClearDestroyedControl(OVMessenger* sender, OVMessage& message);
  // Prints the bottom bindings.
  void Dump() const;

  // The number of bindings driven by an edge; 0 for refused edges.
  size_t CountBindings(OVBindingEdge drivingEdge) const;

  // While set no list is applied; code that changes a window's content without wanting its
  // controls to follow sets and clears it around the change.
  uint8_t suspendAll = 0;

 private:
  std::vector<OVBinder>* ListFor(uint32_t drivingEdge);
  const std::vector<OVBinder>* ListFor(uint32_t drivingEdge) const;
  void ApplyList(const std::vector<OVBinder>& list, int32_t value, bool centre);

  OVControl* owner_ = nullptr;  // not owned
  std::vector<OVBinder> top_, left_, bottom_, right_, centreHorizontal_, width_;
  std::vector<OVControl*> suspended_;
  std::set<OVBounder> bounders_;
};

}  // namespace details
}  // namespace Orvane
