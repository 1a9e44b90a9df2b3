// Undo objects of one animation key about to be set or removed at a frame of a parameter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/undo/generic_param_value_undo.h"
#include "lvlib/undo/undo_object.h"
#include "nxlib/nodes/animate.h"

// The path of an object that recorded nothing; no node has it.
inline constexpr char kLV2UnrecordedNodePath[] = "!#$ERROR$#!";

class LV2AddAnimKeyUndoObject : public LV2UndoObject {
 public:
  LV2AddAnimKeyUndoObject();
  LV2AddAnimKeyUndoObject(const LV2AddAnimKeyUndoObject& other) = default;
  ~LV2AddAnimKeyUndoObject() override;
  using LV2UndoObject::operator=;

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Sets the recorded keys back and the value before the edit, and removes the keys the edit
  // added on components that had none.
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2AddAnimKeyUndoObject& operator=(const LV2AddAnimKeyUndoObject& other);

  // Before a key of the component (-1 for all) is set at the frame, rounded to a whole frame.
  void Set(nxBase* node, const unsigned int& param, const int& component, const double& frame);
  // One more component (-1 for all) of the same parameter at the same frame.
  void RecordKey(const int& component);

  int GetComponent() const { return component; }
  double GetFrame() const { return frame; }
  bool KeyExisted() const { return keyExisted; }
  const std::map<int, double>& GetRecordedValues() const { return values; }
  const std::set<int>& GetGivenComponents() const { return given; }
  const nxString& GetNodePath() const { return nodePath; }

 private:
  void RecordComponents(nxBase& node, nxAnimate& anim, int c);

  bool recorded = false;
  nxString nodePath;
  unsigned int paramIndex = 0;
  int component = -2;
  double frame = 0.0;
  bool keyExisted = false;
  std::map<int, double> values;
  std::shared_ptr<LV2GenericParamValueUndoBase> snapshot;
  // Every component the object was given; those without a recorded value had no key before
  // the edit, so undoing removes the key the edit made there.
  std::set<int> given;
};

class LV2RemoveAnimKeyUndoObject : public LV2UndoObject {
 public:
  LV2RemoveAnimKeyUndoObject();
  LV2RemoveAnimKeyUndoObject(const LV2RemoveAnimKeyUndoObject& other) = default;
  ~LV2RemoveAnimKeyUndoObject() override;
  using LV2UndoObject::operator=;

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Puts back the modes and keys recorded, then the value before the edit.
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2RemoveAnimKeyUndoObject& operator=(const LV2RemoveAnimKeyUndoObject& other);

  // Before a key of the component (-1 for all) near the frame is removed.
  void Set(nxBase* node, const unsigned int& param, const int& component, const double& frame);

  int GetComponent() const { return component; }
  const std::map<int, double>& GetRecordedValues() const { return values; }
  const std::map<int, nxAnimationInterpolationMode>& GetRecordedModes() const { return modes; }

 private:
  nxString nodePath;
  unsigned int paramIndex = 0;
  int component = -2;
  double frame = 0.0;
  std::map<int, double> values;
  std::map<int, nxAnimationInterpolationMode> modes;
  std::shared_ptr<LV2GenericParamValueUndoBase> snapshot;
};
