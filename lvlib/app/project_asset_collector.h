// apProjectAssetCollector: the external files a project reads, grouped by file with unique copy
// names, their reports, and the gathering of them into one folder beside a rewritten project.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "nxlib/foundation/string.h"
#include "orvane/files/file.h"

class apProject;
class nxBase;

// One file named by one parameter.
struct apAssetEntry {
  uint32_t id = 0;
  nxString path;
  nxString fileName;
  bool missing = false;
  bool atParamPath = true;
  bool isSequence = false;
  bool hasCopyName = false;
  nxString copyName;

  // A path with a frame-number placeholder is a sequence and is kept as it is; any other is
  // looked up in the content folders when it is not where it says.
  void SetPath(const nxString& path);
  // Sets missing unless the file opens for reading.
  bool CheckExists();
  // Path, file name and copy name equal byte for byte.
  bool SameAsset(const apAssetEntry& other) const;
  // The name the file takes in the gathered folder.
  const nxString& TargetName() const { return hasCopyName ? copyName : fileName; }
  void PrintStatus() const;
};

// Where a file is used.
struct apAssetParamRef {
  // Takes the next id of the process-wide counter.
  apAssetParamRef();

  int32_t id = 0;
  nxString nodePath;
  uint32_t paramIndex = 0xFFFFFFFF;

  nxBase* FindNode(nxBase* project) const;
  void PrintNodeInfo(nxBase* project) const;
};

// The entry of a file's first use and the ids of every use, in walk order.
struct apProjectAsset {
  apAssetEntry entry;
  std::vector<uint32_t> ids;
};

struct apAssetUseRow {
  apAssetEntry entry;
  apAssetParamRef ref;
};

struct apAssetGroup {
  apAssetEntry entry;
  std::vector<apAssetParamRef> refs;
};

class apProjectAssetCollector {
 public:
  apProjectAssetCollector();

  void SetProject(apProject* project) { project_ = project; }
  // Walks the project again; the lists hold until the next call.
  void Refresh();
  // True when every entry that is not a sequence exists; sets hasFileSequences.
  bool CheckFiles();
  void GetUseRows(std::vector<apAssetUseRow>& rows) const;
  void GetAssetGroups(std::vector<apAssetGroup>& groups) const;
  bool FindParamRef(int id, apAssetParamRef& ref) const;
  std::vector<apProjectAsset>::iterator FindAsset(const apAssetEntry& entry);
  nxString GetAssetReportText() const;
  void PrintReport() const;

  // Gathering. The caller sets the destination, runs a preflight pass, a real pass, copies the
  // project file into the destination and rewrites the copy.
  void SetDestinationFolder(const Orvane::OVFile& folder) { destinationFolder_ = folder; }
  bool CopyAllAssets(bool preflight, std::string& error);
  bool CopyAsset(const Orvane::OVFile& assetFolder, const apAssetEntry& entry, bool preflight,
                 std::string& error);
  void WriteGatheringReportEntry(std::ostream& out, const apProjectAsset& asset) const;
  // Re-points the copied project's file parameters at the gathered copies. The file is
  // replaced only when every asset was re-pointed; otherwise it stays as it was.
  bool RewriteProjectFile(const Orvane::OVFile& projectFile);
  bool RetargetAssetInTree(const apProjectAsset& asset, const std::string& prefix,
                           boost::property_tree::ptree& tree) const;
  static bool SetParamInTree(const std::vector<std::string>& names, size_t index,
                             boost::property_tree::ptree& element, const std::string& paramName,
                             const std::string& value);
  static void WriteTreeAsXml(const boost::property_tree::ptree& element, FILE* file);

  const std::vector<apAssetEntry>& Entries() const { return entries_; }
  const std::vector<apAssetParamRef>& ParamRefs() const { return refs_; }
  const std::vector<apProjectAsset>& Assets() const { return assets_; }
  const std::string& AssetFolderName() const { return assetFolderName_; }

  bool hasFileSequences = false;
  // Set by the gather window: sequences are neither copied nor re-pointed.
  bool skipFileSequences = false;
  // Set by the gather window; the real copy pass writes the report and clears it.
  bool writeGatheringReport = false;

 private:
  void CollectNode(nxBase* node);
  void CollectParam(nxBase* node, int index);
  void ResolveNameClashes();
  bool ResolveNameClashesOnce();
  static nxString MakeUniqueName(const nxString& fileName);

  apProject* project_ = nullptr;  // not owned
  std::vector<apAssetEntry> entries_;
  std::vector<apAssetParamRef> refs_;
  std::vector<apProjectAsset> assets_;
  Orvane::OVFile destinationFolder_;
  Orvane::OVFile assetFolder_;
  std::string assetFolderName_;
};
