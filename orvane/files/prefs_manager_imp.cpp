// The preference store: values, sets, the file reader and the file writer.
#include "orvane/files/prefs_manager_imp.h"

#include <expat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/base64.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace Orvane::details {

// Holds typed preference values in memory, grouped in sets, and moves each set to and from an XML
// file. Selecting a set turns its key into an id, and the first selection parses the set's file
// with expat, whose callbacks feed the same setters that callers use. Changes stay in memory until
// Synchronise formats the whole set as one text and replaces the file with it. The id counter is
// shared by all stores but each store keeps its own sets, so an id works only with the store that
// gave it out.
uint32_t OVPrefsManagerImp::runningPrefsID = 0;
const char OVBasePrefsManagerImp::kPrefsFileEnding[] = ".preferences.xml";

namespace {

// The file's fixed texts.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char kLineEnd[] = "\r\n";
const char kRootStart[] = "<preferences>";
const char kRootEnd[] = "</preferences>";
// The reader matches these names and skips elements it does not know, so renaming one loses those
// values from files already written. Write spells the true and false elements out itself, so they
// must be changed in both places.
const char kKeyElement[] = "key";
const char kIntegerElement[] = "integer";
const char kFloatElement[] = "float";
const char kTrueElement[] = "true";
const char kFalseElement[] = "false";
const char kStringElement[] = "string";
const char kBlobElement[] = "blob";

// Looks at each input byte once, so the ampersand of an entity just added is not escaped again.
// Quotes can stay as they are because the text goes between tags, not into attributes.
void AppendEscaped(std::string& out, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += text[i];
    }
  }
}

// The text goes in as it is, so callers escape keys and strings first; decimal numbers and base64
// contain no markup characters.
void AppendElement(std::string& out, const char* name, const std::string& text) {
  out += '<';
  out += name;
  out += '>';
  out += text;
  out += "</";
  out += name;
  out += '>';
  out += kLineEnd;
}

}  // namespace

// Decodes one sequence per round: the lead byte gives the length and the top bits, and each
// further byte adds six bits. For E2 82 AC the code runs 2, 130, 8364 (U+20AC), which is above the
// three-byte minimum of 0x800 and so is accepted. NUL counts as a forbidden control byte.
bool OVPrefsTextIsStorable(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    size_t length;
    uint32_t code;
    // C0 and C1 are left out because they could only begin overlong forms of characters below
    // 0x80.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // Tested before the following bytes are read, so a sequence cut off at the end never leads
    // past the text.
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // The smallest code that needs this length. E0 9F BF decodes to 0x7FF, below 0x800, so it is
    // refused as overlong.
    const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10FFFF) return false;  // overlong or too large
    if (code >= 0xD800 && code <= 0xDFFF) return false;   // surrogates
    if (code == 0xFFFE || code == 0xFFFF) return false;   // not XML characters
    i += length;
  }
  return true;
}

// OVPrefsObject

OVPrefsObject::OVPrefsObject(const OVPrefsObject& other) { *this = other; }

// Keeps type and data in step: a source lacking either gives an object with neither. The copy
// constructor relies on this too.
OVPrefsObject& OVPrefsObject::operator=(const OVPrefsObject& other) {
  if (this == &other) return *this;
  if (other.type_ == kOVPrefsTypeNone || other.data_.empty()) {
    type_ = kOVPrefsTypeNone;
    data_.clear();
  } else {
    type_ = other.type_;
    data_ = other.data_;
  }
  return *this;
}

// Clears first, so a failed call leaves type none and not the previous value. For the same reason
// bytes must not point into this object's own data.
bool OVPrefsObject::SetBytes(int32_t type, const void* bytes, size_t size) {
  type_ = kOVPrefsTypeNone;
  data_.clear();
  if (!bytes || size == 0) return false;
  const auto* b = static_cast<const unsigned char*>(bytes);
  data_.assign(b, b + size);
  type_ = type;
  return true;
}

// The bytes are in the machine's own order, which is fine because Write prints numbers as decimal
// text and never as raw bytes.
bool OVPrefsObject::Set(int64_t value) { return SetBytes(kOVPrefsTypeInteger, &value, 8); }
bool OVPrefsObject::Set(double value) { return SetBytes(kOVPrefsTypeFloat, &value, 8); }
bool OVPrefsObject::Set(unsigned char value) { return SetBytes(kOVPrefsTypeBool, &value, 1); }
bool OVPrefsObject::Set(const std::string& text) {
  return SetBytes(kOVPrefsTypeString, text.data(), text.size());
}
bool OVPrefsObject::Set(const void* bytes, uint32_t size) {
  return SetBytes(kOVPrefsTypeBlob, bytes, size);
}

// The size test guards the fixed copy of 8 bytes. On false, value is left as it was, and the other
// typed reads do the same.
bool OVPrefsObject::Get(int64_t& value) const {
  if (type_ != kOVPrefsTypeInteger || data_.size() != 8) return false;
  std::memcpy(&value, data_.data(), 8);
  return true;
}
bool OVPrefsObject::Get(double& value) const {
  if (type_ != kOVPrefsTypeFloat || data_.size() != 8) return false;
  std::memcpy(&value, data_.data(), 8);
  return true;
}
bool OVPrefsObject::Get(unsigned char& value) const {
  if (type_ != kOVPrefsTypeBool || data_.empty()) return false;
  value = data_[0];
  return true;
}
bool OVPrefsObject::Get(std::string& text) const {
  if (type_ != kOVPrefsTypeString || data_.empty()) return false;
  const auto* begin = reinterpret_cast<const char*>(data_.data());
  // The stored bytes have no terminator, so the search for a NUL is bounded by the data size.
  text.assign(begin, strnlen(begin, data_.size()));
  return true;
}
// The caller must supply room for GetSize() bytes, since no buffer length is passed to check
// against.
bool OVPrefsObject::Get(void* buffer) const {
  if (!buffer || data_.empty()) return false;
  std::memcpy(buffer, data_.data(), data_.size());
  return true;
}

void OVPrefsObject::Write(std::string& out) const {
  if (data_.empty()) return;
  switch (type_) {
    case kOVPrefsTypeInteger: {
      int64_t value = 0;
      Get(value);
      AppendElement(out, kIntegerElement, std::to_string(static_cast<long long>(value)));
      break;
    }
    case kOVPrefsTypeFloat: {
      double value = 0;
      Get(value);
      // Large values print every digit: size the text first.
      const int length = std::snprintf(nullptr, 0, "%f", value);
      std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
      // For 2.5 the length is 8 and the text becomes 2.500000; the extra byte allowed here is the
      // terminating NUL, which falls on the string's own terminator.
      if (length > 0) std::snprintf(&text[0], text.size() + 1, "%f", value);
      AppendElement(out, kFloatElement, text);
      break;
    }
    case kOVPrefsTypeBool:
      out += data_[0] == 1 ? "<true/>" : "<false/>";
      out += kLineEnd;
      break;
    case kOVPrefsTypeString: {
      const auto* begin = reinterpret_cast<const char*>(data_.data());
      std::string escaped;
      AppendEscaped(escaped, begin, strnlen(begin, data_.size()));
      AppendElement(out, kStringElement, escaped);
      break;
    }
    case kOVPrefsTypeBlob:
      WriteBlob(out);
      break;
    default:
      break;
  }
}

void OVPrefsObject::WriteBlob(std::string& out) const {
  const nxString text = nxBase64Encode(data_.data(), data_.size());
  AppendElement(out, kBlobElement, std::string(text.Str(), text.Length()));
}

// The reader's state machine, driven by expat.

struct OVBasePrefsManagerImp::Reader {
  // Text is gathered only inside a key or a value that has text. In kIdle it is the line ends
  // between elements, and in kInBoolean the element name already is the value.
  enum State { kIdle, kInKey, kInInteger, kInFloat, kInBoolean, kInString, kInBlob };

  OVBasePrefsManagerImp* store = nullptr;
  uint32_t id = 0;
  State state = kIdle;
  // The key waiting for its value: set when a key element ends and cleared when a value element
  // ends.
  std::string currentKey;
  int32_t type = kOVPrefsTypeNone;
  // Expat may deliver one run of text in several calls, for instance around an entity, so the
  // pieces are joined here until the element ends.
  std::string gathered;
  // Set once text has arrived, so an empty key or value element changes nothing.
  bool gotData = false;

  // Hands one finished value to the public setters, so values from a file pass the same checks as
  // those from callers. A value with no key before it is dropped.
  void Store(const std::string& text, unsigned char boolean) {
    if (id == 0 || currentKey.empty() || type == kOVPrefsTypeNone) return;
    switch (type) {
      case kOVPrefsTypeInteger:
        // Conversion stops at the first character that is not part of the number: 12x stores 12,
        // and a text without digits stores 0.
        store->SetIntegerValue(id, currentKey, std::strtol(text.c_str(), nullptr, 10));
        break;
      case kOVPrefsTypeFloat:
        store->SetFloatValue(id, currentKey, std::strtod(text.c_str(), nullptr));
        break;
      case kOVPrefsTypeBool:
        store->SetBoolValue(id, currentKey, boolean);
        break;
      case kOVPrefsTypeString:
        store->SetString(id, currentKey, text);
        break;
      case kOVPrefsTypeBlob: {
        std::vector<unsigned char> bytes;
        // Text that does not decode, or decodes to nothing, is skipped and the rest of the file is
        // still read.
        if (nxBase64Decode(text.data(), text.size(), bytes) && !bytes.empty())
          store->SetBlob(id, currentKey, bytes.data(), static_cast<uint32_t>(bytes.size()));
        break;
      }
      default:
        break;
    }
  }

  // Starts a value element. A key element resets the same fields in StartElement except type,
  // which belongs to values.
  void Begin(State s, int32_t t) {
    state = s;
    type = t;
    gathered.clear();
    gotData = false;
  }

  static void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char**) {
    auto* r = static_cast<Reader*>(data);
    if (std::strcmp(name, kKeyElement) == 0) {
      r->state = kInKey;
      r->gathered.clear();
      r->gotData = false;
    } else if (std::strcmp(name, kIntegerElement) == 0) {
      r->Begin(kInInteger, kOVPrefsTypeInteger);
    } else if (std::strcmp(name, kFloatElement) == 0) {
      r->Begin(kInFloat, kOVPrefsTypeFloat);
    } else if (std::strcmp(name, kStringElement) == 0) {
      r->Begin(kInString, kOVPrefsTypeString);
    } else if (std::strcmp(name, kBlobElement) == 0) {
      r->Begin(kInBlob, kOVPrefsTypeBlob);
    } else if (std::strcmp(name, kTrueElement) == 0 || std::strcmp(name, kFalseElement) == 0) {
      r->Begin(kInBoolean, kOVPrefsTypeBool);
      // Stored at the start tag because there is no text to wait for; the key must therefore have
      // been completed already.
      r->Store(std::string(), std::strcmp(name, kTrueElement) == 0 ? 1 : 0);
    }
  }

  static void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
    auto* r = static_cast<Reader*>(data);
    if (r->state == kIdle || r->state == kInBoolean) return;
    // Expat's text is not NUL-terminated, so the length given must be used.
    r->gathered.append(text, static_cast<size_t>(length));
    r->gotData = true;
  }

  // Completes a key or a value. A key element holding k followed by an integer element holding 3
  // first sets currentKey to k, then stores 3 under k and clears the key.
  static void XMLCALL EndElement(void* data, const XML_Char* name) {
    auto* r = static_cast<Reader*>(data);
    if (r->gotData) {
      if (r->state == kInKey)
        r->currentKey = r->gathered;
      else if (r->state != kIdle && r->state != kInBoolean)
        r->Store(r->gathered, 0);
    }
    // Runs after the value has been stored. Forgetting the key here keeps a second value without
    // its own key from overwriting the first.
    for (const char* valueName : {kIntegerElement, kFloatElement, kTrueElement, kFalseElement,
                                  kStringElement, kBlobElement}) {
      if (std::strcmp(name, valueName) == 0) {
        r->currentKey.clear();
        r->type = kOVPrefsTypeNone;
        break;
      }
    }
    r->state = kIdle;
    r->gotData = false;
  }
};

// OVBasePrefsManagerImp

OVPrefsSetObject* OVBasePrefsManagerImp::FindSet(uint32_t id) {
  // The pointer stays good while other sets are added, because std::map does not move its
  // elements, and no method here erases a set.
  auto it = sets_.find(id);
  return it == sets_.end() ? nullptr : &it->second;
}

const OVPrefsObject* OVBasePrefsManagerImp::FindValue(uint32_t id, const std::string& key) {
  OVPrefsSetObject* set = FindSet(id);
  if (!set) return nullptr;
  auto it = set->Values().find(key);
  return it == set->Values().end() ? nullptr : &it->second;
}

OVPrefsObject* OVBasePrefsManagerImp::Slot(uint32_t id, const std::string& key) {
  OVPrefsSetObject* set = FindSet(id);
  if (!set) return nullptr;
  // A key the file could not hold would make the whole file unreadable.
  if (!OVPrefsTextIsStorable(key)) {
    OVPrintDebugMessage("Preference not stored", "The key is not text a preference file can hold.");
    return nullptr;
  }
  // Makes an empty entry when the key is new, so callers ask for the slot only when they have a
  // value ready. Otherwise the key would be listed without a value.
  return &set->Values()[key];
}

template <class T>
bool OVBasePrefsManagerImp::StoreValue(uint32_t id, const std::string& key, const T& value) {
  // The value is built in a temporary first, so a refused one, such as an empty string, leaves the
  // stored value alone and creates no entry. The type of T picks the Set overload and with it the
  // stored type.
  OVPrefsObject object;
  if (!FindSet(id) || !object.Set(value)) return false;
  OVPrefsObject* slot = Slot(id, key);
  if (!slot) return false;
  *slot = object;
  return true;
}

bool OVBasePrefsManagerImp::GetSetKey(uint32_t id, std::string& key) const {
  auto it = sets_.find(id);
  if (it == sets_.end()) return false;
  key = it->second.GetSetKey();
  return true;
}

uint32_t OVBasePrefsManagerImp::SelectPreferencesSet(const std::string& first,
                                                     const std::string& second,
                                                     OVPreferencesDomain domain) {
  std::string setKey;
  CreateSetKey(first, second, setKey);
  // A set already selected keeps its id and its values in memory: the file is not read again and
  // the domain passed this time is ignored.
  auto known = setKeys_.find(setKey);
  if (known != setKeys_.end()) return known->second;
  // Incremented before use, so the first id in a process is 1.
  const uint32_t id = ++runningPrefsID;
  setKeys_[setKey] = id;
  // Copying a set object drops its values, so the set goes into the map empty and is filled in
  // place afterwards.
  sets_.emplace(id, OVPrefsSetObject(setKey, id, domain));
  // Must follow both registrations, because the parser stores through setters that look the set up
  // by id. The parse result does not affect the id returned; the set then holds whatever was read.
  if (CheckForPrefsFile(id)) ParsePreferencesFile(id);
  return id;
}

bool OVBasePrefsManagerImp::Synchronise(uint32_t id) { return WriteOutPrefs(id); }

bool OVBasePrefsManagerImp::SetIntegerValue(uint32_t id, const std::string& key, int64_t value) {
  return StoreValue(id, key, value);
}
// An unknown set, a missing key and a value of another type all give false without touching value;
// the float, boolean and string reads work the same way.
bool OVBasePrefsManagerImp::GetIntegerValue(uint32_t id, const std::string& key, int64_t& value) {
  const OVPrefsObject* object = FindValue(id, key);
  return object && object->Get(value);
}
bool OVBasePrefsManagerImp::SetFloatValue(uint32_t id, const std::string& key, double value) {
  return StoreValue(id, key, value);
}
bool OVBasePrefsManagerImp::GetFloatValue(uint32_t id, const std::string& key, double& value) {
  const OVPrefsObject* object = FindValue(id, key);
  return object && object->Get(value);
}
bool OVBasePrefsManagerImp::SetBoolValue(uint32_t id, const std::string& key, unsigned char value) {
  return StoreValue(id, key, value);
}
bool OVBasePrefsManagerImp::GetBoolValue(uint32_t id, const std::string& key,
                                         unsigned char& value) {
  const OVPrefsObject* object = FindValue(id, key);
  return object && object->Get(value);
}

bool OVBasePrefsManagerImp::SetString(uint32_t id, const std::string& key,
                                      const std::string& value) {
  // Escaping deals with markup characters only, so bytes the format cannot carry have to be
  // stopped here. An empty string passes this test but is refused by StoreValue.
  if (!OVPrefsTextIsStorable(value)) {
    OVPrintDebugMessage("Preference not stored",
                        "The string is not text a preference file can hold.");
    return false;
  }
  return StoreValue(id, key, value);
}
bool OVBasePrefsManagerImp::GetString(uint32_t id, const std::string& key, std::string& value) {
  const OVPrefsObject* object = FindValue(id, key);
  return object && object->Get(value);
}

// Follows StoreValue's order, object first and slot second, but needs a pointer and a size where
// the template passes one value.
bool OVBasePrefsManagerImp::SetBlob(uint32_t id, const std::string& key, const void* bytes,
                                    uint32_t size) {
  OVPrefsObject object;
  if (!FindSet(id) || !object.Set(bytes, size)) return false;
  OVPrefsObject* slot = Slot(id, key);
  if (!slot) return false;
  *slot = object;
  return true;
}
bool OVBasePrefsManagerImp::GetBlobDataSize(uint32_t id, const std::string& key, uint32_t& size) {
  size = 0;
  const OVPrefsObject* object = FindValue(id, key);
  if (!object) return false;
  // The type is not looked at, so an integer reports 8. Callers can use this to size the buffer
  // for GetBlob.
  size = object->GetSize();
  return true;
}
bool OVBasePrefsManagerImp::GetBlob(uint32_t id, const std::string& key, void* buffer) {
  const OVPrefsObject* object = FindValue(id, key);
  return object && object->Get(buffer);
}

OVPrefsKeyList OVBasePrefsManagerImp::GetAllPreferencesWithPrefix(uint32_t id,
                                                                  const std::string& prefix) {
  OVPrefsKeyList keys;
  OVPrefsSetObject* set = FindSet(id);
  if (!set) return keys;
  // Keys are sorted by bytes, so the matches stand together: start at the first key not below the
  // prefix and stop at the first that does not begin with it. The prefix colour_Grid also matches
  // colour_GridLinesRed, and an empty prefix lists the whole set.
  for (auto it = set->Values().lower_bound(prefix); it != set->Values().end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    keys.push_back(it->first);
  }
  return keys;
}

bool OVBasePrefsManagerImp::RemovePreference(uint32_t id, const std::string& key) {
  OVPrefsSetObject* set = FindSet(id);
  if (!set) return false;
  // Erasing a key that is not there is no error; false means only that the set is unknown.
  set->Values().erase(key);
  return true;
}

bool OVBasePrefsManagerImp::RemoveAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) {
  OVPrefsSetObject* set = FindSet(id);
  if (!set) return false;
  // Works from a copied key list, so erasing does not disturb the walk over the map. An empty
  // prefix empties the set.
  for (const std::string& key : GetAllPreferencesWithPrefix(id, prefix)) set->Values().erase(key);
  return true;
}

bool OVBasePrefsManagerImp::CheckForPrefsFile(uint32_t id) {
  std::string path;
  if (!GetPrefsFilePath(id, path)) return false;
  return OVCheckFileExists(path + kPrefsFileEnding);
}

bool OVBasePrefsManagerImp::ParsePreferencesBuffer(uint32_t id, const char* data, size_t size) {
  // XML_Parse takes its length as an int, so a larger buffer is refused before the cast below.
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return false;
  Reader reader;
  reader.store = this;
  reader.id = id;
  // The callbacks get this pointer to a local object, which outlives the parser because the parser
  // is freed before returning.
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, &Reader::StartElement, &Reader::EndElement);
  XML_SetCharacterDataHandler(parser, &Reader::CharacterData);
  // The final 1 marks this as the last piece, so an empty buffer or an unclosed root counts as an
  // error.
  const bool ok = XML_Parse(parser, data, static_cast<int>(size), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

bool OVBasePrefsManagerImp::ParsePreferencesFile(uint32_t id) {
  std::string path;
  if (!GetPrefsFilePath(id, path)) return false;
  path += kPrefsFileEnding;
  FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) return false;
  std::string bytes;
  // Finds the size by seeking to the end and then returns to the start; a failure at any step
  // skips the read but still closes the stream.
  bool ok = std::fseek(stream, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(stream) : -1;
  ok = ok && size >= 0 && std::fseek(stream, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // A short read counts as failure, so a partly read file is never parsed. An empty file passes
    // here and is turned down by the parser.
    ok = std::fread(&bytes[0], 1, bytes.size(), stream) == bytes.size();
  }
  std::fclose(stream);
  return ok && ParsePreferencesBuffer(id, bytes.data(), bytes.size());
}

// Replaces whatever out held. Values come in key order, so equal sets give identical text.
bool OVBasePrefsManagerImp::FormatPreferences(uint32_t id, std::string& out) const {
  auto it = sets_.find(id);
  if (it == sets_.end()) return false;
  out = kDeclaration;
  out += kLineEnd;
  out += kRootStart;
  out += kLineEnd;
  for (const auto& [key, value] : it->second.Values()) {
    std::string escaped;
    AppendEscaped(escaped, key.data(), key.size());
    // The key has to come directly before its value, since the reader pairs a value with the last
    // key it completed.
    AppendElement(out, kKeyElement, escaped);
    value.Write(out);
  }
  out += kRootEnd;
  return true;
}

// The new contents go to a temporary file beside the old one, which is replaced by renaming,
// so a crash or a second writer never leaves a shortened file. The lock on the old file keeps
// two writers of this format in turn.
bool OVBasePrefsManagerImp::WriteOutPrefs(uint32_t id) {
  std::string path;
  if (!SetupPrefsFile(id, path)) {
    OVPrintMessage("SetupPrefsFile() failed");
    return false;
  }
  // The full text is ready before any file is opened, so an unknown set stops here.
  std::string contents;
  if (!FormatPreferences(id, contents)) return false;
  // Declared before the atomic file, so it is destroyed after it and outlives the replacement.
  OVFile lockFile;
  if (OVFileManager::Instance()->CreateFileFromPath(path, lockFile, false) != kOVFileErrNone)
    return false;
  // Append mode does not cut the existing file short, so the old contents remain until the new
  // file takes its place.
  if (!lockFile.OpenForC("a")) {
    OVPrintMessage("Unable to open file with C, file path = " + path);
    return false;
  }
  lockFile.LockFileForC();

  nxAtomicFileOptions options;
  options.sync = true;
  // Octal 0600 lets only the owner read and write the file.
  options.createMode = 0600;
  options.keepMode = false;
  options.followLinks = false;
  nxAtomicFile file(options);
  if (!file.Open(path.c_str())) {
    OVPrintMessage("Unable to open file with C, file path = " + path);
    return false;
  }
  // Commit runs only when the whole text was written, so an incomplete file is never put in place
  // of the old one.
  const bool ok = file.Write(contents.data(), contents.size()) && file.Commit();
  if (!ok) OVPrintDebugMessage("Unable to write preference file", path);
  return ok;
}

}  // namespace Orvane::details
