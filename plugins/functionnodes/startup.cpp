// The module's entry point: registers every class of the class table with the class pool.
#include <exception>
#include <memory>

#include "nxlib/nodes/plugin_token.h"
#include "nxlib/nodes/report.h"
#include "plugins/functionnodes/class_table.h"

namespace {
constexpr unsigned kFunctionNodesSdkVersion = 40530;

void RegisterClasses(nxPluginStartupInfo* info) {
  // The system's own vendor keeps the plain class names the lights create by.
  const nxString vendorToken = nxEncodeVendorToken(kNxSystemVendorName);
  std::unique_ptr<nxPluginToken> token;
  {
    nxPluginSdkVersion version;
    version.PrivateInit();
    version.SetVersion(kFunctionNodesSdkVersion);
    token = std::make_unique<nxPluginToken>(info, version, vendorToken.Str());
  }
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    token->AddClass(row.category, row.className, row.create, row.destroy, nxString());
  }
}
}  // namespace

int nxPluginStartup(nxPluginStartupInfo* info) {
  // Nothing may leave the module's entry point by exception.
  try {
    RegisterClasses(info);
  } catch (const std::exception& e) {
    nxError(nxString("functionnodes: class registration stopped: ") + e.what());
  }
  return 1;
}
