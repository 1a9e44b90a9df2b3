// Gathering a project's assets: the copy passes with their report, and the rewrite of the
// copied project file so that its file parameters name the gathered copies.
#include <fstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_collector.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file_manager.h"

namespace pt = boost::property_tree;

namespace {

// Copies a project's assets into one folder and edits the copied project file so that its
// parameters point there. CopyAllAssets hands the assets to CopyAsset one by one and stops at the
// first failure; a preflight run copies nothing and only tests sources and target names.
// RewriteProjectFile reads the XML into a tree, has RetargetAssetInTree change the referring
// parameters through SetParamInTree, and writes the tree out again. Both halves build on
// TargetName and the same asset folder name and skip the same sequences, so the values written
// agree with the files copied.
constexpr char kReportFileName[] = "Gathering report.txt";
constexpr char kProjectRootElement[] = "lumivale";
// Boost's property tree keeps an element's attributes in a child of this name and comments in
// children of the next one. Both turn up among the real child elements, so loops over children
// have to step over them.
constexpr char kAttributes[] = "<xmlattr>";
constexpr char kComment[] = "<xmlcomment>";

// Paths inside the tree use '/', so attribute names with dots stay whole.
pt::ptree::path_type AttributePath(const std::string& name) {
  return pt::ptree::path_type(std::string(kAttributes) + "/" + name, '/');
}

}  // namespace

bool apProjectAssetCollector::CopyAllAssets(bool preflight, std::string& error) {
  error.clear();
  if (!destinationFolder_.DoYouExist())
    Orvane::OVPrintDebugMessage("Destination folder doesn't exist");
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  // Needed in a preflight run too, because CopyAsset builds its test targets from assetFolder_.
  if (files->CreateFolderWithParent(destinationFolder_, assetFolderName_, assetFolder_, true) != 0)
    Orvane::OVPrintDebugMessage("Error creating destination asset folder");

  std::ofstream report;
  if (!preflight && writeGatheringReport) {
    std::string path;
    destinationFolder_.GetFullPath(path);
    // Without the separator, the folder /out would give the report path "/outGathering
    // report.txt".
    if (!files->CheckPathForTerminatingSeparator(path)) {
      std::string separator;
      files->GetStandardPathSeparator(separator);
      path += separator;
    }
    // An earlier report is overwritten. One that can't be opened does not stop the gathering, as
    // the later writes test is_open first.
    report.open(path + kReportFileName, std::ios::out | std::ios::trunc);
    if (report.is_open()) report << "Project Gathering Report\n\n";
  }

  // With no assets the loop does not run, and the answer is false with an empty error text.
  bool result = !assets_.empty();
  for (const apProjectAsset& asset : assets_) {
    // Written before the copy, so that the failure line below refers to the entry directly above
    // it.
    if (report.is_open()) WriteGatheringReportEntry(report, asset);
    std::string assetError;
    if (!CopyAsset(assetFolder_, asset.entry, preflight, assetError)) {
      if (report.is_open()) report << "\nFAILED TO COPY LAST ASSET\n";
      error = assetError;
      result = false;
      break;
    }
  }
  // The report is requested for one run. A preflight leaves the flag alone, so the real run that
  // follows still writes it.
  if (!preflight) writeGatheringReport = false;
  return result;
}

bool apProjectAssetCollector::CopyAsset(const Orvane::OVFile& assetFolder,
                                        const apAssetEntry& entry, bool preflight,
                                        std::string& error) {
  error.clear();
  // Counts as success. RetargetAssetInTree skips the same entries, so their parameters keep the
  // original paths.
  if (skipFileSequences && entry.isSequence) return true;
  const std::string name = entry.TargetName().Str();
  // "." and ".." would name the asset folder or its parent rather than a file inside it.
  if (name.empty() || name == "." || name == "..") {
    Orvane::OVPrintDebugMessage("Invalid copied asset name");
    return false;
  }
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile original;
  if (files->CreateFileFromPath(entry.path.Str(), original, false) != 0) {
    error = std::string("Couldn't create original asset file ") + entry.path.Str();
    return false;
  }
  // Assets are files: a parameter naming a folder must not copy a whole tree.
  if (original.AreYouAFolder()) {
    error = "Couldn't copy asset file " + name;
    return false;
  }
  if (preflight) {
    Orvane::OVFile target;
    if (files->CreateFileWithParent(assetFolder, name, target, false) != 0) {
      error = "Couldn't create preflight file: " + name;
      return false;
    }
    // The real copy refuses a name that is taken, so a preflight reports it before anything has
    // been copied.
    if (target.DoYouExist()) {
      error = "Preflight file already exists: " + name;
      return false;
    }
    return true;
  }
  // Never replaces: a taken name fails, so two assets can never land on one file.
  if (files->CopyFileToFolder(original, assetFolder, name, false) != 0) {
    error = "Couldn't copy asset file " + name;
    return false;
  }
  return true;
}

void apProjectAssetCollector::WriteGatheringReportEntry(std::ostream& out,
                                                        const apProjectAsset& asset) const {
  const apAssetEntry& entry = asset.entry;
  out << "----\n";
  if (entry.hasCopyName) {
    out << "Asset: " << entry.copyName.Str() << "\n";
    out << "Duplicate - original asset name: " << entry.fileName.Str() << "\n";
  } else {
    out << "Asset: " << entry.fileName.Str() << "\n";
  }
  if (entry.isSequence) out << "Asset is file sequence - the sequence files were not gathered\n";
  out << "\n";
  // Several parameters may share one asset, and each id leads to one node and parameter. An id
  // that no longer resolves gets a line saying so and does not end the report.
  for (uint32_t id : asset.ids) {
    apAssetParamRef ref;
    // ref means something only after FindParamRef has succeeded, so the node is looked up only
    // then.
    nxBase* node = FindParamRef(static_cast<int>(id), ref) ? ref.FindNode(project_) : nullptr;
    if (node) {
      out << "Node: " << ref.nodePath.Str() << "\n";
      out << "\tParam: " << node->ParamDisplayName(static_cast<int>(ref.paramIndex)).Str() << "\n";
    } else {
      out << "Unable to find node\nUnable to find param\n";
    }
    entry.PrintStatus();
  }
}

bool apProjectAssetCollector::RewriteProjectFile(const Orvane::OVFile& projectFile) {
  std::string path;
  if (!projectFile.DoYouExist() || !projectFile.GetFullPath(path)) return false;
  pt::ptree tree;
  // read_xml throws when the file can't be opened or parsed; that becomes a plain false, with the
  // file not yet touched.
  try {
    pt::read_xml(path, tree);
  } catch (const std::exception&) {
    return false;
  }
  // Every asset is re-pointed in memory first: a project naming some copies and some
  // originals would be worse than the untouched copy.
  for (const apProjectAsset& asset : assets_)
    if (!RetargetAssetInTree(asset, assetFolderName_, tree)) return false;
  nxAtomicFile out(nxAtomicFileOptions::Synced());
  if (!out.Open(path.c_str())) return false;
  WriteTreeAsXml(tree, out.Stream());
  return out.Commit();
}

bool apProjectAssetCollector::RetargetAssetInTree(const apProjectAsset& asset,
                                                  const std::string& prefix,
                                                  pt::ptree& tree) const {
  // Must match the skip in CopyAsset: no copy of the sequence was made, so a new value would name
  // a file that isn't there.
  if (skipFileSequences && asset.entry.isSequence) return true;
  // The value is relative: the folder name "Assets" and the file sky.png give "Assets/sky.png".
  const std::string value = prefix + "/" + asset.entry.TargetName().Str();
  // Looks only at the tree's top level. The iterator stays valid through the loop, because
  // SetParamInTree changes attributes below this element and never the top level itself.
  auto root = tree.find(kProjectRootElement);
  for (uint32_t id : asset.ids) {
    apAssetParamRef ref;
    if (!FindParamRef(static_cast<int>(id), ref)) return false;
    nxBase* node = ref.FindNode(project_);
    if (!node) return false;
    std::string nodePath = ref.nodePath.Str();
    // With its leading slash, /Parent/Child would split into an empty name, Parent and Child, and
    // the search would begin with the empty one.
    if (!nodePath.empty() && nodePath[0] == '/') nodePath.erase(0, 1);
    std::vector<std::string> names;
    size_t start = 0;
    // Parent/Child gives the two names Parent and Child. On the last piece slash is npos, so the
    // length passed to substr is far too large and is cut at the end of the text.
    for (;;) {
      const size_t slash = nodePath.find('/', start);
      names.push_back(nodePath.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (root == tree.not_found()) return false;
    // The file stores parameters under ParamName; the display name appears only in the report.
    const std::string paramName = node->ParamName(static_cast<int>(ref.paramIndex)).Str();
    if (!SetParamInTree(names, 0, root->second, paramName, value)) return false;
  }
  return true;
}

// Goes down one level per name: for Parent, Child it finds Parent among the children of element,
// then calls itself with index 1 to look for Child inside it. False means that some name on the
// way was not found.
bool apProjectAssetCollector::SetParamInTree(const std::vector<std::string>& names, size_t index,
                                             pt::ptree& element, const std::string& paramName,
                                             const std::string& value) {
  if (index >= names.size()) return false;
  for (auto& child : element) {
    if (child.first == kAttributes) continue;
    // Nodes are found by their name attribute; tags are class names and take no part.
    if (child.second.get<std::string>(AttributePath("name"), "NOT FOUND") != names[index]) continue;
    if (index + 1 == names.size()) {
      // put overwrites the attribute, or adds it when the element does not have it yet.
      child.second.put(AttributePath(paramName), value);
      return true;
    }
    // The first child with the right name decides; later siblings of the same name are not tried.
    return SetParamInTree(names, index + 1, child.second, paramName, value);
  }
  return false;
}

// Writes the children of element but not element itself, so a call with the whole tree starts at
// the root tag.
void apProjectAssetCollector::WriteTreeAsXml(const pt::ptree& element, FILE* file) {
  for (const auto& child : element) {
    // Attributes go out with their element's start tag below; comments are not carried over into
    // the rewritten file.
    if (child.first == kAttributes || child.first == kComment) continue;
    nxXMLAttributeList attributes;
    auto found = child.second.find(kAttributes);
    if (found != child.second.not_found())
      for (const auto& attribute : found->second)
        attributes.emplace_back(nxString(attribute.first), nxString(attribute.second.data()));
    const nxString tag(child.first);
    nxXMLVex::WriteElementStart(file, tag, attributes, 1, 0);
    if (!child.second.data().empty()) {
      // Reading turned entities into plain characters, so a copy of the text goes through
      // MakeXMLLegal before it is written.
      nxString text(child.second.data());
      text.MakeXMLLegal();
      std::fputs(text.Str(), file);
    }
    // An element's text comes out as one piece ahead of its child elements, even where it stood
    // between them.
    WriteTreeAsXml(child.second, file);
    nxXMLVex::WriteElementEnd(file, tag);
  }
}
