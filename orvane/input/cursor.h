// OVCursor: a mouse cursor, one of the platform's standard ones by type number or a custom
// one made from an image (type 2).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/graphics/point.h"
#include "orvane/input/cursor_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVBitmap;

// 0 no cursor (never made current), 1 the standard arrow, 2 a custom image cursor, 3 and up
// further standard cursors whose look the platform chooses.
class OVCursorType {
 public:
  static constexpr uint32_t kNone = 0;
  static constexpr uint32_t kArrow = 1;
  static constexpr uint32_t kCustom = 2;

  OVCursorType(uint32_t type = kArrow) : type_(type) {}  // NOLINT: a plain number is a type
  uint32_t GetType() const { return type_; }
  bool operator==(const OVCursorType& other) const { return type_ == other.type_; }
  bool operator!=(const OVCursorType& other) const { return type_ != other.type_; }

 private:
  uint32_t type_;
};

class OVCursor : public OVObject {
 public:
  OVCursor();
  explicit OVCursor(const OVCursorType& type);
  // The copy has a platform cursor of its own with the source's state.
  OVCursor(const OVCursor& other);
  OVCursor& operator=(const OVCursor& other);
  ~OVCursor() override;

  virtual void SetCursorType(const OVCursorType& type) { type_ = type; }
  virtual OVCursorType GetCursorType() const { return type_; }
  virtual void CreateImplementation();

  // The type becomes 2 whatever the platform answers.
  bool CreateFromImage(const OVBitmap& bitmap, const OVPoint& hotSpot);
  // False, the type unchanged, when the bitmap resource does not load.
  bool CreateFromResource(const std::string& folder, const std::string& name,
                          const OVPoint& hotSpot);
  // Null for every type but 2.
  void* GetNativeCursor() const;

  details::OVCursorImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVCursorImp> imp_;
  OVCursorType type_;
};

}  // namespace Orvane
