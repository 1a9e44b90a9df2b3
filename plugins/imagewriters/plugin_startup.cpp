// Start-up of the image-writer module: registers its writer classes with the class pool.
#include "nxlib/nodes/plugin_token.h"
#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/image_writer_hdr.h"
#include "plugins/imagewriters/image_writer_raw16.h"
#include "plugins/imagewriters/image_writer_tiff.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"

namespace {

struct ClassRow {
  const char* category;
  const char* className;
  nxCreateFunction create;
  nxDestroyFunction destroy;
};

// Registered strictly in this order: the order is the class pool's order. The categories all
// begin with "hidden": writers are made by name from code, never offered in a menu.
const ClassRow kClassRows[] = {
    {"hidden/image_writer", "image_writer_raw16", ImageWriterRAW16_create,
     ImageWriterRAW16_destroy},
    {"hidden/image_writer", "image_writer_tiff", ImageWriterTIFF_create, ImageWriterTIFF_destroy},
    {"hidden/image_writer", "image_writer_exr", ImageWriterEXR_create, ImageWriterEXR_destroy},
    {"hidden/layered_image_writer", "layered_image_writer_exr", LayeredImageWriterEXR_create,
     LayeredImageWriterEXR_destroy},
    {"hidden/image_writer", "image_writer_hdr", ImageWriterHDR_create, ImageWriterHDR_destroy},
};

}  // namespace

int nxPluginStartup(nxPluginStartupInfo* info) {
  // The system's own vendor, so the classes keep their plain names.
  const nxString vendorToken = nxEncodeVendorToken(kNxSystemVendorName);
  nxPluginSdkVersion version;
  version.PrivateInit();
  version.SetVersion(kNxPluginSdkVersion);
  nxPluginToken token(info, version, vendorToken.Str());
  // A refused row is reported by the class pool; the others are still registered.
  for (const ClassRow& row : kClassRows) {
    token.AddClass(nxString(row.category), nxString(row.className), row.create, row.destroy,
                   nxString());
  }
  return 1;
}
