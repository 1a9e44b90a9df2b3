// apPopInstanceModificationUndoObject: a step reset modified population instances; undoing it
// puts private copies of their modification records back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class Populator4;
class PopulatorParticle4ExtraData;

class apPopInstanceModificationUndoObject : public LV2UndoObject {
 public:
  using Records = std::map<uint32_t, std::shared_ptr<PopulatorParticle4ExtraData>>;

  static constexpr int32_t kModeNone = 0;
  static constexpr int32_t kModeResetAll = 1;
  static constexpr int32_t kModeResetSelected = 2;

  apPopInstanceModificationUndoObject() = default;
  apPopInstanceModificationUndoObject(const apPopInstanceModificationUndoObject& other) = default;
  ~apPopInstanceModificationUndoObject() override;
  using LV2UndoObject::operator=;

  // Copies the records the step is about to reset; nothing without a population or records.
  void Set(Populator4* population, const Records& source, int32_t mode);
  void UpdateDescription();

  // The records are not compared.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual apPopInstanceModificationUndoObject& operator=(
      const apPopInstanceModificationUndoObject& other);

  int32_t GetMode() const { return mode; }
  const nxString& GetNodePath() const { return nodePath; }
  const Records& GetRecords() const { return records; }

 private:
  int32_t mode = kModeNone;
  nxString nodePath;
  Records records;
};
