// The generic typed preference entry.
#include "lvlib/prefs/prefs_object.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "orvane/files/preferences_manager.h"

// Holds one preference as a type tag, a key and a separate slot for each kind of value, and moves
// it to and from a preference store. The tag given by a Make function decides which slot
// ResetToDefault, Read and Write touch, while the typed setters and getters reach their own slot
// whatever the tag is. Blobs differ: their bytes pass only when the tag says blob. A changed value
// stays in memory until Write is called, and Read replaces it.
apPrefsObject::apPrefsObject() = default;

apPrefsObject::apPrefsObject(const std::string& key, Type type) : key_(key), type_(type) {}

apPrefsObject apPrefsObject::MakeInteger(const std::string& key, int64_t defaultValue) {
  apPrefsObject entry(key, kInteger);
  entry.integer_ = entry.integerDefault_ = defaultValue;
  return entry;
}

apPrefsObject apPrefsObject::MakeFloat(const std::string& key, double defaultValue) {
  apPrefsObject entry(key, kFloat);
  entry.float_ = entry.floatDefault_ = defaultValue;
  return entry;
}

apPrefsObject apPrefsObject::MakeBoolean(const std::string& key, uint8_t defaultValue) {
  apPrefsObject entry(key, kBoolean);
  entry.boolean_ = entry.booleanDefault_ = defaultValue;
  return entry;
}

// Only the default is filled here, so GetValue gives empty text until Read or ResetToDefault has
// run: a default of "dflt" answers "" first and "dflt" after a reset.
apPrefsObject apPrefsObject::MakeString(const std::string& key, const std::string& defaultValue) {
  apPrefsObject entry(key, kString);
  entry.stringDefault_ = defaultValue;
  return entry;
}

// As with strings only the default is set; the value stays at the field's opaque black until a
// reset or a read.
apPrefsObject apPrefsObject::MakeColour(const std::string& key,
                                        const Orvane::OVColour& defaultValue) {
  apPrefsObject entry(key, kColour);
  entry.colourDefault_ = defaultValue;
  return entry;
}

apPrefsObject apPrefsObject::MakeBlob(const std::string& key) { return apPrefsObject(key, kBlob); }

// CopyFrom is virtual, but during construction the call resolves to this class, so an override in
// a derived class does not run here.
apPrefsObject::apPrefsObject(const apPrefsObject& other) { CopyFrom(other); }

apPrefsObject::~apPrefsObject() = default;

apPrefsObject& apPrefsObject::operator=(const apPrefsObject& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// The argument's type picks the slot, so a plain int is ambiguous between the overloads; callers
// write int64_t{9} or uint8_t{0}. A value put in a slot that is not the entry's own is copied
// along but not reset or written.
void apPrefsObject::SetValue(int64_t value) { integer_ = value; }
void apPrefsObject::SetValue(double value) { float_ = value; }
void apPrefsObject::SetValue(uint8_t value) { boolean_ = value; }
void apPrefsObject::SetValue(const std::string& value) { string_ = value; }
void apPrefsObject::SetValue(const Orvane::OVColour& value) { colour_ = value; }

void apPrefsObject::SetBlob(const void* bytes, uint64_t size) {
  if (type_ != kBlob) return;
  // The old bytes go before the new ones are copied, so the source must not point into this
  // entry's own blob.
  blob_.clear();
  blob_.shrink_to_fit();
  if (!bytes || size == 0) return;
  try {
    const auto* first = static_cast<const uint8_t*>(bytes);
    blob_.assign(first, first + size);
  } catch (const std::bad_alloc&) {
    blob_.clear();
  } catch (const std::length_error&) {
    blob_.clear();
  }
}

void apPrefsObject::GetValue(int64_t& value) const { value = integer_; }
void apPrefsObject::GetValue(double& value) const { value = float_; }
void apPrefsObject::GetValue(uint8_t& value) const { value = boolean_; }
void apPrefsObject::GetValue(std::string& value) const { value = string_; }
void apPrefsObject::GetValue(Orvane::OVColour& value) const { value = colour_; }

bool apPrefsObject::GetBlobSize(uint64_t& size) const {
  if (type_ != kBlob) return false;
  size = blob_.size();
  return true;
}

// The buffer must have room for the count from GetBlobSize, as no length is passed to check. An
// empty blob answers true and leaves the buffer alone.
bool apPrefsObject::GetBlob(void* buffer) const {
  if (type_ != kBlob || !buffer) return false;
  if (!blob_.empty()) std::memcpy(buffer, blob_.data(), blob_.size());
  return true;
}

void apPrefsObject::ResetToDefault() {
  switch (type_) {
    case kInteger:
      integer_ = integerDefault_;
      break;
    case kFloat:
      float_ = floatDefault_;
      break;
    case kBoolean:
      boolean_ = booleanDefault_;
      break;
    case kString:
      string_ = stringDefault_;
      break;
    case kBlob:
      blob_.clear();
      blob_.shrink_to_fit();
      break;
    case kColour:
      colour_ = colourDefault_;
      break;
    case kNone:
      break;
  }
}

void apPrefsObject::Read(Orvane::OVPreferencesManager& store, uint32_t setId) {
  switch (type_) {
    case kInteger:
      store.GetIntegerValue(setId, key_, integer_, integerDefault_);
      break;
    case kFloat:
      store.GetFloatValue(setId, key_, float_, floatDefault_);
      break;
    case kBoolean:
      store.GetBooleanValue(setId, key_, boolean_, booleanDefault_);
      break;
    case kString:
      store.GetString(setId, key_, string_, stringDefault_);
      break;
    case kColour:
      store.GetColourValue(setId, key_, colour_, colourDefault_);
      break;
    case kBlob: {
      // Emptied first, so that an early way out leaves no bytes from before.
      blob_.clear();
      blob_.shrink_to_fit();
      uint32_t size = 0;
      if (!store.GetBlobDataSize(setId, key_, size) || size == 0) break;
      try {
        blob_.resize(size);
      } catch (const std::bad_alloc&) {
        blob_.clear();
        break;
      }
      // After resize the vector holds zero bytes; a failed fetch drops them so they do not pass
      // for stored data.
      if (!store.GetBlob(setId, key_, blob_.data())) blob_.clear();
      break;
    }
    case kNone:
      break;
  }
}

void apPrefsObject::Write(Orvane::OVPreferencesManager& store, uint32_t setId) const {
  switch (type_) {
    case kInteger:
      store.SetIntegerValue(setId, key_, integer_);
      break;
    case kFloat:
      store.SetFloatValue(setId, key_, float_);
      break;
    case kBoolean:
      store.SetBooleanValue(setId, key_, boolean_);
      break;
    case kString:
      // The store holds no empty text: remove the key so an old value does not come back.
      if (string_.empty() || !store.SetString(setId, key_, string_))
        store.RemovePreference(setId, key_);
      break;
    case kColour:
      store.SetColourValue(setId, key_, colour_);
      break;
    case kBlob:
      // The store takes a 32-bit length, so larger blobs are turned away before the cast could cut
      // them short: 4294967296 would become 0.
      if (blob_.empty() || blob_.size() > std::numeric_limits<uint32_t>::max() ||
          !store.SetBlob(setId, key_, blob_.data(), static_cast<uint32_t>(blob_.size())))
        store.RemovePreference(setId, key_);
      break;
    case kNone:
      break;
  }
}

// The copy constructor and the assignment both rest on this list, so a new field has to be added
// here too.
void apPrefsObject::CopyFrom(const apPrefsObject& other) {
  key_ = other.key_;
  type_ = other.type_;
  integer_ = other.integer_;
  integerDefault_ = other.integerDefault_;
  float_ = other.float_;
  floatDefault_ = other.floatDefault_;
  boolean_ = other.boolean_;
  booleanDefault_ = other.booleanDefault_;
  string_ = other.string_;
  stringDefault_ = other.stringDefault_;
  blob_ = other.blob_;
  colour_ = other.colour_;
  colourDefault_ = other.colourDefault_;
}
