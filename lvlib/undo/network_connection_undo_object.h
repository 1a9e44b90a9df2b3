// LV2NetworkConnectionUndoObject: a link dragged in the network view and dropped on an input
// (connect) or on nothing (disconnect). The link ends are kept by node path, because engine
// items do not outlive the view; undoing turns them back into engine terms.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class apNodeClient;
class ngLinkSource;
class ngLinkTarget;

// An output identifier of the shown group.
struct LV2UndoNetworkInput {
  int32_t portNumber = -1;
};

struct LV2UndoLinkSource {
  nxString nodePath;
  int32_t number = -1;
  std::shared_ptr<LV2UndoNetworkInput> port;
  // A path and a number, or else a port.
  bool IsSet() const { return (nodePath.Length() > 0 && number != -1) || port != nullptr; }
  // Ports are equal only when shared.
  bool operator==(const LV2UndoLinkSource& other) const;
};

// An external input of the shown group, with what feeds it.
struct LV2UndoNetworkOutput {
  int32_t index = -1;
  LV2UndoLinkSource source;
};

struct LV2UndoLinkTarget {
  nxString nodePath;
  int32_t number = -1;
  std::shared_ptr<LV2UndoNetworkOutput> externalInput;
  bool IsSet() const { return (nodePath.Length() > 0 && number != -1) || externalInput != nullptr; }
  bool operator==(const LV2UndoLinkTarget& other) const;
};

class LV2NetworkConnectionUndoObject : public LV2UndoObject {
 public:
  LV2NetworkConnectionUndoObject() = default;
  LV2NetworkConnectionUndoObject(const LV2NetworkConnectionUndoObject& other) = default;
  ~LV2NetworkConnectionUndoObject() override;
  using LV2UndoObject::operator=;

  void Set(apNodeClient* client, const ngLinkSource& source, const ngLinkTarget& startTarget,
           const ngLinkTarget& target, const ngLinkSource& formerSource, const bool& isConnect);
  // "Connect the output of <source> to <target>" or "Disconnect <source> from <target>".
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2NetworkConnectionUndoObject& operator=(const LV2NetworkConnectionUndoObject& other);

  bool isConnect = false;
  LV2UndoLinkSource source;
  LV2UndoLinkTarget startTarget;
  LV2UndoLinkTarget target;
  LV2UndoLinkSource formerSource;
};
