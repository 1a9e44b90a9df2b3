// Platform interfaces behind drag objects and the drag manager.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/graphics/point.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVBitmap;
class OVDragManager;
class OVDragObject;
class OVFile;
struct OVDragStartInfo;
}  // namespace Orvane

namespace Orvane::details {

class OVDragObjectImp {
 public:
  OVDragObjectImp() = default;
  explicit OVDragObjectImp(OVDragObject* owner) : owner_(owner) {}
  OVDragObjectImp(const OVDragObjectImp&) = default;
  virtual ~OVDragObjectImp() = default;

  // Assignment takes over the other's owner reference and nothing else.
  virtual OVDragObjectImp& operator=(const OVDragObjectImp& other) {
    owner_ = other.owner_;
    return *this;
  }
  virtual void GetDragActionsPerformed(uint32_t& actions) = 0;
  virtual void SetDragActionsPerformed(uint32_t actions) = 0;
  virtual bool AddStandardText(const std::string& text) = 0;
  virtual bool AddStandardFile(const OVFile& file) { return true; }
  virtual bool SetDragImage(const OVBitmap& bitmap, const OVPoint& hotSpot) = 0;
  virtual bool SetupCoreData() = 0;

  OVDragObject* GetOwner() const { return owner_; }

 private:
  OVDragObject* owner_ = nullptr;
};

class OVDragManagerImp : public OVObject {
 public:
  OVDragManagerImp() = default;
  explicit OVDragManagerImp(OVDragManager* owner) : owner_(owner) {}
  ~OVDragManagerImp() override = default;

  // 0 when the drag ran; a negative file-style code when it did not start.
  virtual int32_t StartDrag(const OVDragStartInfo& startInfo, OVDragObject& dragObject) = 0;

  OVDragManager* GetOwner() const { return owner_; }

 private:
  OVDragManager* owner_ = nullptr;
};

}  // namespace Orvane::details
