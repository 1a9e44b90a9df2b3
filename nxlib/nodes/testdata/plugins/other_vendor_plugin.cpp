// A test plug-in module of another vendor ("Acme Tools"), and a class for loading by symbol name.
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/nodes/report.h"

namespace {

// The token of the vendor name "Acme Tools".
const char kAcmeToolsToken[] = "6GlgQBTlj7T/3AoiiKg/8hW9Cvo=";

class ProbeNode : public nxBase {};

nxBase* CreateProbe() { return new ProbeNode; }
void DestroyProbe(nxBase* node) { delete node; }

}  // namespace

// Found by name through the class pool's LoadClass.
extern "C" nxBase* other_probe_create() { return CreateProbe(); }
extern "C" void other_probe_destroy(nxBase* node) { DestroyProbe(node); }

int nxPluginStartup(nxPluginStartupInfo* info) {
  nxPluginSdkVersion version;
  version.PrivateInit();
  version.SetVersion(kNxPluginSdkVersion);
  nxPluginToken token(info, version, kAcmeToolsToken);
  nxOutMsg(nxString("other_vendor_plugin started in ") + info->PluginDirectory());
  token.AddClass("testplugin/other", "foo", CreateProbe, DestroyProbe, nxString());
  return 1;
}
