// ngNode: one item of the network engine, with what feeds each of its inputs, and the client
// data through which the client finds its document object again.
#pragma once

#include <array>
#include <cstdint>

#include "lvlib/networkview/ng_link.h"
#include "nxlib/foundation/string.h"

class ngClientData {
 public:
  virtual ~ngClientData();
  // The client's document object; its data class keeps it as its first field.
  virtual void* GetClientObject() const = 0;
};

class ngNode {
 public:
  static constexpr int kMaxInputs = 32;

  ngNode() = default;
  ngNode(const ngNode&) = delete;
  ngNode& operator=(const ngNode&) = delete;
  ~ngNode();

  int32_t GetInputCount() const { return inputCount; }
  // Clamped to 0..32.
  void SetInputCount(int32_t count);
  ngLinkSource GetInputSource(int32_t input) const;
  void SetInputSource(int32_t input, const ngLinkSource& source);
  void ClearInputSource(int32_t input) { SetInputSource(input, ngLinkSource()); }
  // All bits set (-1) when the input stands for no parameter.
  uint32_t GetInputParamIndex(int32_t input) const;
  void SetInputParamIndex(int32_t input, uint32_t index);
  int32_t GetOutputCount() const { return isGroup || isNote ? 0 : 1; }

  bool GetEnabledState() const { return enabled != 0; }
  void SetEnabledState(bool on) { enabled = on ? 1 : 0; }
  bool IsGroup() const { return isGroup != 0; }
  void SetIsGroup(bool on) { isGroup = on ? 1 : 0; }

  ngClientData* GetClientData() const { return clientData; }
  // The item owns the data from now on.
  void SetClientData(ngClientData* data);
  void* GetClientObject() const { return clientData ? clientData->GetClientObject() : nullptr; }

  nxString name;

 private:
  int32_t inputCount = 0;
  std::array<ngLinkSource, kMaxInputs> inputSources{};
  std::array<uint32_t, kMaxInputs> inputParamIndex = MakeUnset();
  uint8_t isGroup = 0;
  uint8_t isNote = 0;
  uint8_t enabled = 1;
  ngClientData* clientData = nullptr;

  static std::array<uint32_t, kMaxInputs> MakeUnset() {
    std::array<uint32_t, kMaxInputs> unset{};
    unset.fill(0xFFFFFFFFu);
    return unset;
  }
};
