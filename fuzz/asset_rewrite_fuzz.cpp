// Fuzzes the rewrite of a gathered project file: any bytes are re-pointed or refused, a refused
// file is left byte for byte as it was, and a rewritten one reads back as XML.
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_collector.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "orvane/files/file_manager.h"

namespace {

class ReaderNode : public nxBase {
 public:
  ReaderNode() { Param(texture, "texture", nxString()); }
  nxFile texture;
};

nxBase* CreateReader() { return new ReaderNode(); }
void DestroyReader(nxBase* node) { delete node; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A project whose node "/Group/Reader" reads one file, collected once.
apProjectAssetCollector& Collector() {
  static apProject* project = [] {
    nxClasses.AddClass("object", "asset_rewrite_fuzz_node", &CreateReader, &DestroyReader,
                       nxString());
    auto* made = new apProject();  // lives for the whole run
    made->InitProject(nullptr);
    nxBase* group = made->CreateChild("asset_rewrite_fuzz_node");
    group->SetParam("name", nxString("Group"), nxWhoUser);
    nxBase* reader = group->CreateChild("asset_rewrite_fuzz_node");
    reader->SetParam("name", nxString("Reader"), nxWhoUser);
    reader->SetParam("texture", nxString("/textures/rock.tif"), nxWhoUser);
    made->GetAssetCollector()->Refresh();
    return made;
  }();
  return *project->GetAssetCollector();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  apProjectAssetCollector& collector = Collector();
  const std::string& path = lvFuzzInputFile("asset_rewrite", data, size);
  const std::string before = ReadAll(path);
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path, file, false) != 0) std::abort();
  if (!collector.RewriteProjectFile(file)) {
    if (ReadAll(path) != before) std::abort();
    return 0;
  }
  boost::property_tree::ptree tree;
  try {
    boost::property_tree::read_xml(path, tree);
  } catch (const std::exception&) {
    std::abort();
  }
  return 0;
}
