// Reading a clip file's non-node section.
#include "lvlib/mainwindow/clip_non_node_reader.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <exception>
#include <set>
#include <string>

#include "lvlib/library/library_item_info.h"

namespace pt = boost::property_tree;

namespace {
// The key words of the format.
constexpr char kSectionPrefix[] = "lumivale_clip.non_node.";
constexpr char kSection[] = "lumivale_clip.non_node";
constexpr char kCategory[] = "clip_category";
constexpr char kDescription[] = "library_description";
constexpr char kTag[] = "library_tag";
constexpr char kInputConnection[] = "clip_input_connection";
constexpr char kOutputConnection[] = "clip_output_connection";
constexpr char kConnectionTips[] = "library_connection_tips";

// Index + 2 is the category number.
constexpr const char* kCategoryNames[] = {"Atmosphere", "Cameras", "Lighting", "Objects",
                                          "Renderers",  "Shaders", "Terrain",  "Water"};
constexpr uint32_t kFirstCategory = 2;

std::string Lookup(const pt::ptree& tree, const std::string& key) {
  return tree.get<std::string>(std::string(kSectionPrefix) + key, std::string());
}

void SetUnlessEmpty(nxString& field, const std::string& value) {
  if (!value.empty()) field = nxString(value.c_str());
}
}  // namespace

nxString apClipCategoryName(uint32_t category) {
  const uint32_t count = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);
  if (category < kFirstCategory || category >= kFirstCategory + count) return nxString();
  return nxString(kCategoryNames[category - kFirstCategory]);
}

uint32_t apClipCategoryFromName(const nxString& name) {
  const uint32_t count = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);
  for (uint32_t i = 0; i < count; ++i)
    if (name == nxString(kCategoryNames[i])) return kFirstCategory + i;
  return kLibraryCategoryNone;
}

bool apClipNonNodeReader::Read(const nxString& path, apClipLibraryItemInfo& item) {
  if (path.Length() == 0) return false;
  pt::ptree tree;
  try {
    pt::read_xml(std::string(path.Str()), tree);
  } catch (const std::exception&) {
    return false;
  }
  item.itemType = kLibraryItemClip;
  item.filePath = path;
  // A named category the table does not know counts as none.
  const std::string category = Lookup(tree, std::string(kCategory) + ".<xmlattr>.type");
  if (!category.empty()) item.category = apClipCategoryFromName(nxString(category.c_str()));
  SetUnlessEmpty(item.description, Lookup(tree, kDescription));
  if (auto section = tree.get_child_optional(kSection)) {
    std::set<nxString> tags;
    for (const auto& [key, child] : *section)
      if (key == kTag) tags.insert(nxString(child.data().c_str()).ToLower());
    item.tags = tags;
  }
  SetUnlessEmpty(item.inputConnectionNode,
                 Lookup(tree, std::string(kInputConnection) + ".<xmlattr>.node"));
  SetUnlessEmpty(item.inputConnectionParam,
                 Lookup(tree, std::string(kInputConnection) + ".<xmlattr>.param"));
  SetUnlessEmpty(item.outputConnectionNode,
                 Lookup(tree, std::string(kOutputConnection) + ".<xmlattr>.node"));
  const std::string tips = Lookup(tree, kConnectionTips);
  SetUnlessEmpty(item.connectionTips, tips);
  SetUnlessEmpty(item.otherInfo, tips);
  return true;
}
