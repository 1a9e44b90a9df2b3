// Start-up of the VDB writer module: registers the volume writer with the class pool.
#include "nxlib/nodes/plugin_token.h"
#include "plugins/vdbwriter/volume_writer_vdb.h"

int nxPluginStartup(nxPluginStartupInfo* info) {
  // The system's own vendor, so the class keeps its plain name.
  const nxString vendorToken = nxEncodeVendorToken(kNxSystemVendorName);
  nxPluginSdkVersion version;
  version.PrivateInit();
  version.SetVersion(kNxPluginSdkVersion);
  nxPluginToken token(info, version, vendorToken.Str());
  // Hidden: made by name for an export, never offered in a menu. A refusal is reported by the
  // class pool.
  token.AddClass(nxString("hidden"), nxString("volume_writer_vdb"), VolumeWriterVDB_create,
                 VolumeWriterVDB_destroy, nxString());
  return 1;
}
