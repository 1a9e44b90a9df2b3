// The preference store behind the preferences manager: typed values in named sets, each set
// read from its XML file when first selected and written back on Synchronise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane {
// Kept with a set; not used to place its file on Linux.
using OVPreferencesDomain = uint32_t;
}  // namespace Orvane

namespace Orvane::details {

// Type codes of stored values; they are also the reader's value states.
enum OVPrefsType : int32_t {
  kOVPrefsTypeNone = 0,
  kOVPrefsTypeInteger = 1,
  kOVPrefsTypeFloat = 2,
  kOVPrefsTypeBool = 3,
  kOVPrefsTypeString = 4,
  kOVPrefsTypeBlob = 5,
};

// One stored value: its type and its bytes (8 for integers and floats, 1 for booleans).
class OVPrefsObject {
 public:
  OVPrefsObject() = default;
  OVPrefsObject(const OVPrefsObject& other);
  OVPrefsObject& operator=(const OVPrefsObject& other);
  ~OVPrefsObject() = default;

  bool Set(int64_t value);
  bool Set(double value);
  bool Set(unsigned char value);
  // An empty text or an empty blob cannot be stored: false, and the object is of type none.
  bool Set(const std::string& text);
  bool Set(const void* bytes, uint32_t size);

  // False unless the type matches and data is present.
  bool Get(int64_t& value) const;
  bool Get(double& value) const;
  bool Get(unsigned char& value) const;
  // Stops at the first NUL.
  bool Get(std::string& text) const;
  // All bytes whatever the type; false for a null buffer or no data.
  bool Get(void* buffer) const;

  int32_t GetType() const { return type_; }
  uint32_t GetSize() const { return static_cast<uint32_t>(data_.size()); }

  // The value line of the file format (nothing for a value without data).
  void Write(std::string& out) const;
  void WriteBlob(std::string& out) const;

 private:
  bool SetBytes(int32_t type, const void* bytes, size_t size);

  int32_t type_ = kOVPrefsTypeNone;
  std::vector<unsigned char> data_;
};

// One preference set: its key, id and domain, and the values ordered by key bytes. Copies
// carry the key, the id and the domain, never the values.
class OVPrefsSetObject {
 public:
  OVPrefsSetObject() = default;
  OVPrefsSetObject(const std::string& setKey, uint32_t id, OVPreferencesDomain domain)
      : setKey_(setKey), id_(id), domain_(domain) {}
  OVPrefsSetObject(const OVPrefsSetObject& other)
      : setKey_(other.setKey_), id_(other.id_), domain_(other.domain_) {}
  OVPrefsSetObject& operator=(const OVPrefsSetObject& other) {
    setKey_ = other.setKey_;
    id_ = other.id_;
    domain_ = other.domain_;
    return *this;
  }

  const std::string& GetSetKey() const { return setKey_; }
  uint32_t GetID() const { return id_; }
  OVPreferencesDomain GetDomain() const { return domain_; }
  std::map<std::string, OVPrefsObject>& Values() { return values_; }
  const std::map<std::string, OVPrefsObject>& Values() const { return values_; }

 private:
  std::string setKey_;
  uint32_t id_ = 0;
  OVPreferencesDomain domain_ = 0;
  std::map<std::string, OVPrefsObject> values_;
};

using OVPrefsKeyList = std::vector<std::string>;

class OVPrefsManagerImp {
 public:
  virtual ~OVPrefsManagerImp() = default;

  virtual uint32_t SelectPreferencesSet(const std::string& first, const std::string& second,
                                        OVPreferencesDomain domain) = 0;
  virtual bool Synchronise(uint32_t id) = 0;
  virtual bool SetIntegerValue(uint32_t id, const std::string& key, int64_t value) = 0;
  virtual bool GetIntegerValue(uint32_t id, const std::string& key, int64_t& value) = 0;
  virtual bool SetFloatValue(uint32_t id, const std::string& key, double value) = 0;
  virtual bool GetFloatValue(uint32_t id, const std::string& key, double& value) = 0;
  virtual bool SetBoolValue(uint32_t id, const std::string& key, unsigned char value) = 0;
  virtual bool GetBoolValue(uint32_t id, const std::string& key, unsigned char& value) = 0;
  virtual bool SetString(uint32_t id, const std::string& key, const std::string& value) = 0;
  virtual bool GetString(uint32_t id, const std::string& key, std::string& value) = 0;
  virtual bool SetBlob(uint32_t id, const std::string& key, const void* bytes, uint32_t size) = 0;
  virtual bool GetBlobDataSize(uint32_t id, const std::string& key, uint32_t& size) = 0;
  virtual bool GetBlob(uint32_t id, const std::string& key, void* buffer) = 0;
  virtual OVPrefsKeyList GetAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) = 0;
  virtual bool RemovePreference(uint32_t id, const std::string& key) = 0;
  virtual bool RemoveAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) = 0;

  // The last set id handed out by any store (ids are never reused in a process).
  static uint32_t runningPrefsID;
};

// Whether the file format can hold the text: valid UTF-8 without the control bytes XML
// forbids (tab, line feed and carriage return are allowed) and without U+FFFE and U+FFFF.
bool OVPrefsTextIsStorable(const std::string& text);

class OVBasePrefsManagerImp : public OVPrefsManagerImp {
 public:
  OVBasePrefsManagerImp() = default;
  OVBasePrefsManagerImp(const OVBasePrefsManagerImp&) = delete;
  OVBasePrefsManagerImp& operator=(const OVBasePrefsManagerImp&) = delete;
  ~OVBasePrefsManagerImp() override = default;

  uint32_t SelectPreferencesSet(const std::string& first, const std::string& second,
                                OVPreferencesDomain domain) override;
  bool Synchronise(uint32_t id) override;
  bool SetIntegerValue(uint32_t id, const std::string& key, int64_t value) override;
  bool GetIntegerValue(uint32_t id, const std::string& key, int64_t& value) override;
  bool SetFloatValue(uint32_t id, const std::string& key, double value) override;
  bool GetFloatValue(uint32_t id, const std::string& key, double& value) override;
  bool SetBoolValue(uint32_t id, const std::string& key, unsigned char value) override;
  bool GetBoolValue(uint32_t id, const std::string& key, unsigned char& value) override;
  // Refuses (debug message, false) a text the file could not hold, keeping the old value.
  bool SetString(uint32_t id, const std::string& key, const std::string& value) override;
  bool GetString(uint32_t id, const std::string& key, std::string& value) override;
  bool SetBlob(uint32_t id, const std::string& key, const void* bytes, uint32_t size) override;
  bool GetBlobDataSize(uint32_t id, const std::string& key, uint32_t& size) override;
  bool GetBlob(uint32_t id, const std::string& key, void* buffer) override;
  OVPrefsKeyList GetAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) override;
  bool RemovePreference(uint32_t id, const std::string& key) override;
  bool RemoveAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) override;

  // Filled by the platform: the set key of two names, the set's path without its ending,
  // the path to write (folders made), and a hook kept for other platforms.
  virtual void CreateSetKey(const std::string& first, const std::string& second,
                            std::string& key) = 0;
  virtual bool GetPrefsFilePath(uint32_t id, std::string& path) = 0;
  virtual bool SetupPrefsFile(uint32_t id, std::string& path) = 0;
  virtual bool CreateFileWithDirectories(uint32_t id) = 0;

  // The set's key; false for an id never handed out by this store.
  bool GetSetKey(uint32_t id, std::string& key) const;
  // Reads preference-file bytes into the set through the setters; false when they do not
  // parse (what was stored before the fault stays).
  bool ParsePreferencesBuffer(uint32_t id, const char* data, size_t size);
  // The whole file as it is written; false for an unknown set.
  bool FormatPreferences(uint32_t id, std::string& out) const;

  static const char kPrefsFileEnding[];

 protected:
  bool CheckForPrefsFile(uint32_t id);
  bool ParsePreferencesFile(uint32_t id);
  bool WriteOutPrefs(uint32_t id);

 private:
  struct Reader;
  OVPrefsSetObject* FindSet(uint32_t id);
  const OVPrefsObject* FindValue(uint32_t id, const std::string& key);
  // The value slot under key, when the set exists and the key can be written.
  OVPrefsObject* Slot(uint32_t id, const std::string& key);
  template <class T>
  bool StoreValue(uint32_t id, const std::string& key, const T& value);

  std::map<std::string, uint32_t> setKeys_;
  std::map<uint32_t, OVPrefsSetObject> sets_;
};

}  // namespace Orvane::details
