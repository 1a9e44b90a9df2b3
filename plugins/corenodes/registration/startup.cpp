// The module's entry point: registers every class of the class table with the class pool.
#include <exception>
#include <memory>

#include "nxlib/nodes/plugin_token.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/registration/class_table.h"

namespace {
constexpr unsigned kCoreNodesSdkVersion = 40530;

void RegisterClasses(nxPluginStartupInfo* info) {
  // The token only picks the name prefixes: the system's own vendor keeps plain class names.
  const nxString vendorToken = nxEncodeVendorToken(kNxSystemVendorName);
  std::unique_ptr<nxPluginToken> token;
  {
    nxPluginSdkVersion version;
    version.PrivateInit();
    version.SetVersion(kCoreNodesSdkVersion);
    token = std::make_unique<nxPluginToken>(info, version, vendorToken.Str());
  }
  // A refused row is reported by the class pool; the others still register.
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    const CoreNodesClassRow& row = kCoreNodesClasses[i];
    token->AddClass(row.category, row.className, row.create, row.destroy, nxString());
  }
}
}  // namespace

int nxPluginStartup(nxPluginStartupInfo* info) {
  // Nothing may leave the module's entry point by exception.
  try {
    RegisterClasses(info);
  } catch (const std::exception& e) {
    nxError(nxString("corenodes: class registration stopped: ") + e.what());
  }
  return 1;
}
