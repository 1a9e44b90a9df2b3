// apPrefsObject: one generic typed preference entry with its default, read from and written to
// the preference store by key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/graphics/colour.h"

namespace Orvane {
class OVPreferencesManager;
}

class apPrefsObject {
 public:
  enum Type : int32_t {
    kNone = 0,
    kInteger = 1,
    kFloat = 2,
    kBoolean = 3,
    kString = 4,
    kBlob = 5,
    kColour = 6,
  };

  // Type none.
  apPrefsObject();
  // The value starts as the default (a blob starts without bytes).
  static apPrefsObject MakeInteger(const std::string& key, int64_t defaultValue);
  static apPrefsObject MakeFloat(const std::string& key, double defaultValue);
  static apPrefsObject MakeBoolean(const std::string& key, uint8_t defaultValue);
  static apPrefsObject MakeString(const std::string& key, const std::string& defaultValue);
  static apPrefsObject MakeColour(const std::string& key, const Orvane::OVColour& defaultValue);
  static apPrefsObject MakeBlob(const std::string& key);

  apPrefsObject(const apPrefsObject& other);
  virtual ~apPrefsObject();
  virtual apPrefsObject& operator=(const apPrefsObject& other);

  // Each stores the value of its kind, whatever the entry's type.
  virtual void SetValue(int64_t value);
  virtual void SetValue(double value);
  virtual void SetValue(uint8_t value);
  virtual void SetValue(const std::string& value);
  // Blob entries only: takes a copy (none, size 0, when it cannot be allocated).
  virtual void SetBlob(const void* bytes, uint64_t size);
  virtual void SetValue(const Orvane::OVColour& value);

  virtual void GetValue(int64_t& value) const;
  virtual void GetValue(double& value) const;
  virtual void GetValue(uint8_t& value) const;
  virtual void GetValue(std::string& value) const;
  // False (size untouched) for an entry that is not a blob.
  virtual bool GetBlobSize(uint64_t& size) const;
  // Copies every byte; false for another type or a null buffer.
  virtual bool GetBlob(void* buffer) const;
  virtual void GetValue(Orvane::OVColour& value) const;

  // The value of the entry's type becomes its default; a blob loses its bytes.
  virtual void ResetToDefault();
  // A missing key or one of another type gives the default.
  virtual void Read(Orvane::OVPreferencesManager& store, uint32_t setId);
  virtual void Write(Orvane::OVPreferencesManager& store, uint32_t setId) const;
  virtual void CopyFrom(const apPrefsObject& other);

  const std::string& GetKey() const { return key_; }
  Type GetType() const { return type_; }

 private:
  apPrefsObject(const std::string& key, Type type);

  std::string key_;
  Type type_ = kNone;
  int64_t integer_ = 0;
  int64_t integerDefault_ = 0;
  double float_ = 0.0;
  double floatDefault_ = 0.0;
  uint8_t boolean_ = 0;
  uint8_t booleanDefault_ = 0;
  std::string string_;
  std::string stringDefault_;
  std::vector<uint8_t> blob_;
  Orvane::OVColour colour_{0, 0, 0, 255};
  Orvane::OVColour colourDefault_{0, 0, 0, 255};
};
