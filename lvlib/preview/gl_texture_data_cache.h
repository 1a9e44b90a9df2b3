// apGLTextureDataCache: the application's store of converted preview texture bytes, filed under
// the node that draws them and a texture key, with two flags per key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "nxlib/foundation/string.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;

// Lets the textured renderers of one node in several GL contexts, and each new initialisation
// of them, reuse bytes already converted and size-limited. A node's entries go when the node is
// destroyed or RemoveNode runs for it. Main thread only; nothing is locked.
class apGLTextureDataCache : public Orvane::OVMessenger,
                             public Orvane::OVSingleton<apGLTextureDataCache> {
 public:
  using Buffer = std::shared_ptr<unsigned char[]>;

  apGLTextureDataCache() = default;
  ~apGLTextureDataCache() override = default;

  // The node's address as a stream writes a pointer: the first part of every full key.
  static nxString NodeKeyText(const nxBase* node);

  // Empty when the key has nothing.
  Buffer GetData(nxBase* node, const nxString& key) const;
  // The byte count of the key's buffer, 0 without one.
  uint64_t GetDataSize(nxBase* node, const nxString& key) const;
  // A new buffer of pixels x 4 bytes (not cleared), filed unless the key has one already; the
  // cache listens for the node's destruction; both flags start at 0 where missing.
  Buffer AllocateData(nxBase* node, const nxString& key, uint64_t pixels);
  // A new buffer of pixels x 4 bytes in place of the key's; the flags stay.
  Buffer ReallocateData(nxBase* node, const nxString& key, uint64_t pixels);

  bool IsAlphaSet(nxBase* node, const nxString& key) const;
  bool IsResized(nxBase* node, const nxString& key) const;
  void SetAlphaSet(nxBase* node, const nxString& key, unsigned char value);
  void SetResized(nxBase* node, const nxString& key, unsigned char value);

  // Drops every entry and flag of the node; nothing for null.
  void RemoveNode(nxBase* node);
  // kNxNodeDestroyedMessage: the sender is the destroyed node.
  void HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  uint64_t GetTotalBytes() const { return total_; }
  uint64_t GetTotalMegabytes() const { return total_ >> 20; }

 private:
  struct Entry {
    uint64_t size = 0;
    Buffer data;
  };
  static nxString FullKey(const nxBase* node, const nxString& key);
  static Buffer NewBuffer(uint64_t size);

  uint64_t total_ = 0;
  std::map<nxString, Entry> data_;
  std::map<nxString, unsigned char> alphaFlags_;
  std::map<nxString, unsigned char> resizedFlags_;
};
