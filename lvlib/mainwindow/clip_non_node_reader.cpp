// Reading a clip file's non-node section.
#include "lvlib/mainwindow/clip_non_node_reader.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "lvlib/library/library_item_info.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/network_reader.h"

namespace pt = boost::property_tree;

namespace {
using namespace apClipKeyWords;

// Index + 2 is the category number.
constexpr const char* kCategoryNames[] = {"Atmosphere", "Cameras", "Lighting", "Objects",
                                          "Renderers",  "Shaders", "Terrain",  "Water"};
// Reads the descriptive section of a clip file into a library item and converts between category
// names and numbers. Read checks the path, loads the whole file, scans it for excessive nesting
// and only then hands it to the XML parser. Fields are filled after the parse has succeeded, so a
// false result leaves the item as it was passed in. Missing or empty texts leave their fields
// alone, whereas the tags are replaced as a set.
constexpr uint32_t kFirstCategory = 2;

// The parser descends once per element level on the stack: a document nested deeper than any
// node network may be is refused before it is parsed. Comments, CDATA sections and processing
// instructions are skipped whole.
bool NestedTooDeeply(const std::string& text) {
  // Counts the elements open at this point. In "<a><b/></a>" the depth goes to 1 at a, stays 1 at
  // the self-closing b and returns to 0 at the closing tag.
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const char* end = nullptr;
    // The two longer openings must be tried before the plain "<!", or a comment or CDATA section
    // would end at its first ">" and its contents would be counted as elements.
    if (text.compare(i, 4, "<!--") == 0)
      end = "-->";
    else if (text.compare(i, 9, "<![CDATA[") == 0)
      end = "]]>";
    else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0)
      end = ">";
    if (end) {
      const size_t close = text.find(end, i);
      if (close == std::string::npos) return false;  // the parser reports it
      // Resumes at the start of the terminator; none of its characters is "<", so the loop runs
      // past it.
      i = close;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '/') {
      --depth;
      continue;
    }
    const size_t close = text.find('>', i);
    if (close == std::string::npos) return false;
    // A self-closing tag fails the first test and leaves the depth unchanged. A depth equal to the
    // limit still passes; the next opening tag is refused.
    if (text[close - 1] != '/' && ++depth > kNxNetworkMaxDepth) return true;
    i = close;
  }
  return false;
}

std::string Lookup(const pt::ptree& tree, const std::string& key) {
  // A missing key gives an empty string, so callers can't tell an absent entry from an empty one.
  return tree.get<std::string>(std::string(kSectionPrefix) + key, std::string());
}

// Keeps the field's present value when the file has nothing to put in its place.
void SetUnlessEmpty(nxString& field, const std::string& value) {
  if (!value.empty()) field = nxString(value.c_str());
}
}  // namespace

nxString apClipCategoryName(uint32_t category) {
  const uint32_t count = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);
  // With eight names the valid numbers are 2 to 9: 2 gives "Atmosphere", 9 gives "Water", and 1 or
  // 10 gives an empty string.
  if (category < kFirstCategory || category >= kFirstCategory + count) return nxString();
  return nxString(kCategoryNames[category - kFirstCategory]);
}

uint32_t apClipCategoryFromName(const nxString& name) {
  const uint32_t count = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);
  // The comparison is exact, so a name in different case is not found.
  for (uint32_t i = 0; i < count; ++i)
    if (name == nxString(kCategoryNames[i])) return kFirstCategory + i;
  return kLibraryCategoryNone;
}

bool apClipNonNodeReader::Read(const nxString& path, apClipLibraryItemInfo& item) {
  if (path.Length() == 0 || !nxRegularFileCheck(path.Str())) return false;
  std::ifstream in(path.Str(), std::ios::binary);
  if (!in) return false;
  // The text is kept whole in memory because it is gone through twice, by the nesting scan and by
  // the parser.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || NestedTooDeeply(text)) return false;
  pt::ptree tree;
  // read_xml throws on malformed XML; the exception is turned into a plain false here.
  try {
    std::istringstream stream(text);
    pt::read_xml(stream, tree);
  } catch (const std::exception&) {
    return false;
  }
  item.itemType = kLibraryItemClip;
  item.filePath = path;
  // A named category the table does not know counts as none.
  const std::string category = Lookup(tree, std::string(kCategory) + ".<xmlattr>.type");
  // No category in the file leaves the item's number unchanged, while an unknown name overwrites
  // it with none.
  if (!category.empty()) item.category = apClipCategoryFromName(nxString(category.c_str()));
  SetUnlessEmpty(item.description, Lookup(tree, kDescription));
  if (auto section = tree.get_child_optional(kSection)) {
    // Collected apart and then assigned, so a section without tags empties the item's old set, and
    // a file without the section leaves it alone. Tags that differ only in case merge into one.
    std::set<nxString> tags;
    for (const auto& [key, child] : *section)
      if (key == kTag) tags.insert(nxString(child.data().c_str()).ToLower());
    item.tags = tags;
  }
  // Boost's parser keeps attributes under a child named "<xmlattr>", which is why the keys contain
  // it.
  SetUnlessEmpty(item.inputConnectionNode,
                 Lookup(tree, std::string(kInputConnection) + ".<xmlattr>.node"));
  SetUnlessEmpty(item.inputConnectionParam,
                 Lookup(tree, std::string(kInputConnection) + ".<xmlattr>.param"));
  SetUnlessEmpty(item.outputConnectionNode,
                 Lookup(tree, std::string(kOutputConnection) + ".<xmlattr>.node"));
  // Looked up once and stored in both fields, so the two agree after a read that found tips.
  const std::string tips = Lookup(tree, kConnectionTips);
  SetUnlessEmpty(item.connectionTips, tips);
  SetUnlessEmpty(item.otherInfo, tips);
  return true;
}
