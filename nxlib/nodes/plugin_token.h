// The plug-in interface: start-up info, interface version, the registration token and the vendor
// token codec shared by every plug-in module of the system.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/class_pool.h"

// The interface version modules of this system are built against.
inline constexpr unsigned kNxPluginSdkVersion = 40530;

// The system's own vendor: classes of modules with this vendor keep their plain names.
extern const char* const kNxSystemVendorName;
// The vendor token every module of the system passes to nxPluginToken.
extern const char* const kNxSystemVendorToken;
// Vendor name of a module whose token is empty or invalid.
extern const char* const kNxUnknownVendorName;

// Vendor tokens only choose the prefixes of class and display names: anyone can make one, so
// nothing may treat a token as proof of where a module came from.
// The token text of a vendor name; empty for names shorter than 10 bytes.
nxString nxEncodeVendorToken(const nxString& vendorName);
// True and the vendor name for a valid token; false (name untouched) otherwise.
bool nxDecodeVendorToken(const char* token, nxString& vendorName);

// What the loader hands a module's start-up function; lives for the duration of that call.
class nxPluginStartupInfo {
 public:
  explicit nxPluginStartupInfo(const nxString& directory);
  ~nxPluginStartupInfo();
  nxPluginStartupInfo(const nxPluginStartupInfo&) = delete;
  nxPluginStartupInfo& operator=(const nxPluginStartupInfo&) = delete;

  // The folder the module was loaded from; valid while this object lives.
  const char* PluginDirectory() const;

 private:
  std::unique_ptr<nxString> directory_;
};

// The interface version a module was built against; the library does not check it.
class nxPluginSdkVersion {
 public:
  nxPluginSdkVersion();
  ~nxPluginSdkVersion();
  nxPluginSdkVersion(const nxPluginSdkVersion&) = delete;
  nxPluginSdkVersion& operator=(const nxPluginSdkVersion&) = delete;

  void PrivateInit();  // allocates the version, 0
  void SetVersion(unsigned version);
  unsigned Version() const;  // 0 before PrivateInit

 private:
  std::unique_ptr<uint32_t> version_;
};

// Registration handle of one module's start-up: the constructor replaces the process-wide
// registration state (so one module registers at a time), the destructor deletes it.
class nxPluginToken {
 public:
  nxPluginToken(nxPluginStartupInfo* info, const nxPluginSdkVersion& version,
                const char* vendorToken);
  ~nxPluginToken();
  nxPluginToken(const nxPluginToken&) = delete;
  nxPluginToken& operator=(const nxPluginToken&) = delete;

  // Registers the class with the vendor's prefixes in nxClasses; 0 when no registration state
  // exists (the token that made it has ended).
  unsigned AddClass(const nxString& type, const nxString& className, nxCreateFunction create,
                    nxDestroyFunction destroy, const nxString& displayName);
};

// Every module defines and exports this; non-zero when it registered its classes.
__attribute__((visibility("default"))) int nxPluginStartup(nxPluginStartupInfo* info);
