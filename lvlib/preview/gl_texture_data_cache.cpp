// apGLTextureDataCache: entries, flags, totals and forgetting a node.
#include "lvlib/preview/gl_texture_data_cache.h"

#include <cstring>
#include <new>

#include "lvlib/builtinnodes/object_generator_or_reader.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"

namespace {

// Keeps texture bytes and two flags per texture in three maps, under one text key made of the
// node's address, a blank and the texture key. AllocateData files a buffer and listens for the
// node's destruction, whose handler calls RemoveNode to drop whatever starts with that node's
// prefix. The running total changes together with the buffer map, so code that adds or erases
// entries must adjust both. Buffers are shared pointers: bytes dropped from the cache live on
// while a texture still holds them.
bool BeginsWith(const nxString& text, const nxString& prefix) {
  return text.Length() >= prefix.Length() &&
         std::memcmp(text.Str(), prefix.Str(), prefix.Length()) == 0;
}

template <class Map>
void EraseWithPrefix(Map& map, const nxString& prefix) {
  // erase returns the next valid iterator; stepping on from an erased one would be undefined.
  for (auto it = map.begin(); it != map.end();)
    it = BeginsWith(it->first, prefix) ? map.erase(it) : std::next(it);
}

}  // namespace

nxString apGLTextureDataCache::NodeKeyText(const nxBase* node) { return apDebugText(node); }

// RemoveNode relies on this layout, with the node's text first and one blank after it.
nxString apGLTextureDataCache::FullKey(const nxBase* node, const nxString& key) {
  return NodeKeyText(node) + " " + key;
}

apGLTextureDataCache::Buffer apGLTextureDataCache::NewBuffer(uint64_t size) {
  // Allocated before any entry changes, so a failure leaves the cache as it was.
  return Buffer(new unsigned char[static_cast<size_t>(size)]);
}

apGLTextureDataCache::Buffer apGLTextureDataCache::GetData(nxBase* node,
                                                           const nxString& key) const {
  auto it = data_.find(FullKey(node, key));
  return it == data_.end() ? Buffer() : it->second.data;
}

uint64_t apGLTextureDataCache::GetDataSize(nxBase* node, const nxString& key) const {
  auto it = data_.find(FullKey(node, key));
  return it == data_.end() ? 0 : it->second.size;
}

apGLTextureDataCache::Buffer apGLTextureDataCache::AllocateData(nxBase* node, const nxString& key,
                                                                uint64_t pixels) {
  const uint64_t size = pixels * 4;
  Buffer buffer = NewBuffer(size);
  const nxString full = FullKey(node, key);
  // emplace leaves an existing entry alone. The returned buffer is then the caller's only and not
  // counted, which is why SetFromImage asks GetData first.
  if (data_.emplace(full, Entry{size, buffer}).second) total_ += size;
  // Every allocation registers again: the handler may run more than once, changing nothing after
  // the first run.
  if (nxBase::IsLiveNode(node)) {
    ListenTo(node, kNxNodeDestroyedMessage,
             Orvane::OVMessageRouter<apGLTextureDataCache>(
                 this, &apGLTextureDataCache::HandleNodeDestroyed));
  }
  // Flags already present for the key keep their values, as emplace does not overwrite.
  alphaFlags_.emplace(full, 0);
  resizedFlags_.emplace(full, 0);
  return buffer;
}

apGLTextureDataCache::Buffer apGLTextureDataCache::ReallocateData(nxBase* node, const nxString& key,
                                                                  uint64_t pixels) {
  const uint64_t size = pixels * 4;
  Buffer buffer = NewBuffer(size);
  const nxString full = FullKey(node, key);
  auto it = data_.find(full);
  if (it != data_.end()) {
    // The old size is read before erase invalidates the iterator. Shrinking 1024 x 512 to 256 x
    // 128 takes 2097152 off the total, and 131072 is added below.
    total_ -= it->second.size;
    data_.erase(it);
  }
  data_.emplace(full, Entry{size, buffer});
  total_ += size;
  return buffer;
}

bool apGLTextureDataCache::IsAlphaSet(nxBase* node, const nxString& key) const {
  auto it = alphaFlags_.find(FullKey(node, key));
  // A missing flag reads as not set, and looking it up with find adds no entry.
  return it != alphaFlags_.end() && it->second != 0;
}

bool apGLTextureDataCache::IsResized(nxBase* node, const nxString& key) const {
  auto it = resizedFlags_.find(FullKey(node, key));
  return it != resizedFlags_.end() && it->second != 0;
}

void apGLTextureDataCache::SetAlphaSet(nxBase* node, const nxString& key, unsigned char value) {
  // Creates the flag when the key has none, even if no buffer is filed under it.
  alphaFlags_[FullKey(node, key)] = value;
}

void apGLTextureDataCache::SetResized(nxBase* node, const nxString& key, unsigned char value) {
  resizedFlags_[FullKey(node, key)] = value;
}

void apGLTextureDataCache::RemoveNode(nxBase* node) {
  if (!node) return;
  // The blank keeps "0x12 " from taking the entries of "0x123".
  const nxString prefix = NodeKeyText(node) + " ";
  // Walked separately from the flag maps because each erased buffer must also leave the total.
  for (auto it = data_.begin(); it != data_.end();) {
    if (BeginsWith(it->first, prefix)) {
      total_ -= it->second.size;
      it = data_.erase(it);
    } else {
      ++it;
    }
  }
  EraseWithPrefix(alphaFlags_, prefix);
  EraseWithPrefix(resizedFlags_, prefix);
}

// Dropping the entries at this moment matters because a later node may get the same address and
// would otherwise find the old node's bytes and flags under its own keys.
void apGLTextureDataCache::HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  if (!sender) return;
  // Only the address is used: the node is in its destructor.
  RemoveNode(static_cast<nxBase*>(sender));
}
