// A test plug-in module with the system's own vendor token: one class, registered plainly.
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/nodes/report.h"

namespace {

class ProbeNode : public nxBase {};

nxBase* CreateProbe() { return new ProbeNode; }
void DestroyProbe(nxBase* node) { delete node; }

}  // namespace

int nxPluginStartup(nxPluginStartupInfo* info) {
  nxPluginSdkVersion version;
  version.PrivateInit();
  version.SetVersion(kNxPluginSdkVersion);
  nxPluginToken token(info, version, kNxSystemVendorToken);
  // Tells the tests which folder the loader handed over.
  nxOutMsg(nxString("own_vendor_plugin started in ") + info->PluginDirectory());
  token.AddClass("testplugin/own", "own_probe_node", CreateProbe, DestroyProbe, nxString());
  return 1;
}
