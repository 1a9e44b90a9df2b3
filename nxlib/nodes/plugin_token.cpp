// The plug-in interface objects, the registration state and the vendor token codec.
#include "nxlib/nodes/plugin_token.h"

#include <vector>

#include "nxlib/foundation/base64.h"

const char* const kNxSystemVendorName = "Brightfold Software";
const char* const kNxSystemVendorToken = "63hkQlzFhrT/yzTpXaFORp2zFwkzjKp30hy9Cu0oa4nn+o907UA=";
const char* const kNxUnknownVendorName = "User";

namespace {

// Vendor names shorter than this make no token.
constexpr size_t kMinVendorNameLength = 10;
// Fixed seeds of the two keystreams; changing them invalidates every module's token.
constexpr uint32_t kSeedFirst = 0x5B1D4E27u;
constexpr uint32_t kSeedSecond = 0xA3C96F11u;

// A xorshift keystream, one byte per step.
class Keystream {
 public:
  explicit Keystream(uint32_t seed) : state_(seed) {}
  unsigned char Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<unsigned char>(state_ >> 24);
  }

 private:
  uint32_t state_;
};

struct RegistrationState {
  nxString classPrefix;
  nxString displayPrefix;
};

// Owned here; replaced by each token's constructor, deleted by each token's destructor.
std::unique_ptr<RegistrationState> registration;

nxString ClassNamePrefix(const nxString& vendor) {
  nxString prefix;
  const nxString raw = vendor + "::";
  for (size_t i = 0; i < raw.Length(); ++i) {
    const char c = raw.Str()[i];
    switch (c) {
      case ' ':
      case '&':
      case '<':
      case '>':
      case '\r':
      case '\n':
      case '\t':
      case '"':
        prefix.Append('_');
        break;
      default:
        prefix.Append(c);
    }
  }
  return prefix;
}

}  // namespace

nxString nxEncodeVendorToken(const nxString& vendorName) {
  const size_t length = vendorName.Length();
  if (length < kMinVendorNameLength) return nxString();
  std::vector<unsigned char> bytes(2 * length);
  Keystream first(kSeedFirst), second(kSeedSecond);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(vendorName.Str()[i]);
    bytes[i] = c ^ first.Next();
    bytes[length + i] = c ^ second.Next();
  }
  return nxBase64Encode(bytes.data(), bytes.size());
}

bool nxDecodeVendorToken(const char* token, nxString& vendorName) {
  if (!token || !*token) return false;
  std::vector<unsigned char> bytes;
  if (!nxBase64Decode(token, std::strlen(token), bytes)) return false;
  if (bytes.size() % 2 != 0 || bytes.size() < 2 * kMinVendorNameLength) return false;
  const size_t length = bytes.size() / 2;
  std::string name(length, '\0');
  Keystream first(kSeedFirst), second(kSeedSecond);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char a = bytes[i] ^ first.Next();
    const unsigned char b = bytes[length + i] ^ second.Next();
    // A zero byte could not travel in a name.
    if (a != b || a == 0) return false;
    name[i] = static_cast<char>(a);
  }
  vendorName = nxString(name);
  return true;
}

nxPluginStartupInfo::nxPluginStartupInfo(const nxString& directory)
    : directory_(std::make_unique<nxString>(directory)) {}

nxPluginStartupInfo::~nxPluginStartupInfo() = default;

const char* nxPluginStartupInfo::PluginDirectory() const { return directory_->Str(); }

nxPluginSdkVersion::nxPluginSdkVersion() = default;

nxPluginSdkVersion::~nxPluginSdkVersion() = default;

void nxPluginSdkVersion::PrivateInit() { version_ = std::make_unique<uint32_t>(0); }

void nxPluginSdkVersion::SetVersion(unsigned version) {
  if (!version_) PrivateInit();
  *version_ = version;
}

unsigned nxPluginSdkVersion::Version() const { return version_ ? *version_ : 0; }

nxPluginToken::nxPluginToken(nxPluginStartupInfo*, const nxPluginSdkVersion&,
                             const char* vendorToken) {
  registration.reset();
  nxString vendor;
  if (!nxDecodeVendorToken(vendorToken, vendor)) vendor = kNxUnknownVendorName;
  auto state = std::make_unique<RegistrationState>();
  if (vendor != nxString(kNxSystemVendorName)) {
    state->classPrefix = ClassNamePrefix(vendor);
    state->displayPrefix = "(" + vendor + ") ";
  }
  registration = std::move(state);
}

nxPluginToken::~nxPluginToken() { registration.reset(); }

unsigned nxPluginToken::AddClass(const nxString& type, const nxString& className,
                                 nxCreateFunction create, nxDestroyFunction destroy,
                                 const nxString& displayName) {
  if (!registration) return 0;
  const nxString display = displayName.Length() ? displayName : className.Humanized();
  return nxClasses.AddClass(type, registration->classPrefix + className, create, destroy,
                            registration->displayPrefix + display);
}
