// OVDragObject: what travels in a drag: typed data blocks, a standard text, standard files,
// the drag image and the drag actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/files/file.h"
#include "orvane/graphics/point.h"
#include "orvane/input/drag_data.h"
#include "orvane/input/drag_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVBitmap;

class OVDragObject : public OVObject {
 public:
  OVDragObject();
  // The copy has a platform drag object of its own.
  OVDragObject(const OVDragObject& other);
  OVDragObject& operator=(const OVDragObject& other);
  ~OVDragObject() override;

  virtual void CreateImplementation();

  // Replaces an earlier block of the same type.
  bool AddData(uint32_t type, const void* bytes, uint32_t count);
  bool DoYouHaveThisType(uint32_t type) const { return data_.DoYouHaveThisType(type); }
  uint32_t GetNumTypes() const { return data_.GetNumTypes(); }
  // 0 for a type never added.
  uint32_t GetDataSize(uint32_t type) { return data_.GetDataSize(type); }
  // The destination holds GetDataSize(type) bytes.
  bool CopyData(uint32_t type, void* destination) { return data_.CopyData(type, destination); }
  void SetDragData(const details::OVDragData& data) { data_ = data; }
  const details::OVDragData& GetDragData() const { return data_; }

  bool AddStandardText(const std::string& text);
  bool CopyStandardText(std::string& text) const;
  void PrivateSetStandardText(const std::string& text);
  // Bitmaps cannot be carried.
  bool AddStandardBitmap(const OVBitmap&) { return false; }
  // Only files that exist, and that the platform takes.
  bool AddStandardFile(const OVFile& file);
  uint32_t GetNumStandardFiles() const { return static_cast<uint32_t>(files_.size()); }
  bool CopyStandardFileAtIndex(uint32_t index, OVFile& file) const;
  void PrivateSetStandardFiles(const std::vector<OVFile>& files) { files_ = files; }

  void SetDragImage(const OVBitmap& bitmap, const OVPoint& hotSpot);
  void SetDragActionsPerformed(uint32_t actions);
  uint32_t GetDragActionsPerformed();

  details::OVDragObjectImp* GetImplementation() const { return imp_.get(); }

  // The actions the source allows; set before the drag starts.
  uint32_t allowedActions = 0;

 private:
  std::unique_ptr<details::OVDragObjectImp> imp_;
  details::OVDragData data_;
  uint32_t performedActions_ = 0;
  bool hasStandardText_ = false;
  std::string standardText_;
  std::vector<OVFile> files_;
};

}  // namespace Orvane
