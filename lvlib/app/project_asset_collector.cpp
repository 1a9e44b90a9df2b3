// Collecting a project's external files: the walk, content-folder fallback, grouping, unique
// copy names and the reports.
#include "lvlib/app/project_asset_collector.h"

#include <atomic>
#include <cstdio>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "orvane/core/utilities.h"

namespace {

// Ids grow through the whole process and are never reused.
std::atomic<int32_t> gNextParamRefId{1};

// Gives up on names that still clash after this many passes; the last names stay.
constexpr int kMaxClashPasses = 1000;

}  // namespace

// ---- apAssetEntry

void apAssetEntry::SetPath(const nxString& newPath) {
  // Substituting frame number 1 changes a path that holds a placeholder: frame.%04d.exr comes back
  // different, while rock.tif comes back equal and goes on to the content folder lookup.
  nxString resolved = newPath;
  if (newPath.WithFrameNumber(1) != newPath) {
    isSequence = true;
  } else {
    // The flag starts as true and the lookup may clear it while changing the path, as happens when
    // a file is found in a content folder. A sequence skips the lookup and keeps the default,
    // true.
    atParamPath = true;
    LV2FindFileInContentPaths(resolved, atParamPath);
  }
  // The file name is split from the resolved path, so a file found in a content folder is named
  // after what was found there.
  path = resolved;
  nxString folder;
  nxExtractFilePathAndName(path, folder, fileName);
}

bool apAssetEntry::CheckExists() {
  // Set first so that both early returns below leave the entry marked as missing.
  missing = true;
  if (path.Length() == 0 || fileName.Length() == 0) return false;
  // Opened without blocking, so an asset that is a named pipe does not hold the gathering.
  if (!nxCheckFileExists(path)) return false;
  missing = false;
  return true;
}

// The comparison is case-sensitive, so src/a/rock.tif and src/a/ROCK.TIF would stay two assets;
// their equal names are dealt with later, by renaming. The copy name counts too: once an asset is
// renamed, the matching element of entries_, which has no copy name, no longer equals it.
bool apAssetEntry::SameAsset(const apAssetEntry& other) const {
  return path == other.path && fileName == other.fileName && copyName == other.copyName;
}

void apAssetEntry::PrintStatus() const {
  Orvane::OVPrintMessage(std::string("Asset: ") + path.Str());
  if (missing)
    Orvane::OVPrintMessage("!!! ASSET FILE NOT FOUND");
  else if (!atParamPath)
    Orvane::OVPrintMessage(
        "Asset found in project/user content folder. Asset path differs from param path.");
  Orvane::OVPrintMessage(std::string("Archived asset name: ") +
                         (hasCopyName ? copyName.Str() : fileName.Str()));
}

// ---- apAssetParamRef

apAssetParamRef::apAssetParamRef() : id(gNextParamRefId.fetch_add(1)) {}

// The node is looked up afresh by its recorded path and no pointer is kept, so renaming or moving
// the node after collection makes this return null. The project itself is compared first because
// its own path may be the recorded one.
nxBase* apAssetParamRef::FindNode(nxBase* project) const {
  if (!project) return nullptr;
  if (project->NameAndPath() == nodePath) return project;
  return project->NodeByPath(nodePath);
}

void apAssetParamRef::PrintNodeInfo(nxBase* project) const {
  if (!project) {
    Orvane::OVPrintMessage("NULL project");
    return;
  }
  nxBase* node = FindNode(project);
  if (!node) {
    Orvane::OVPrintMessage(std::string("!!! Unable to find node ") + nodePath.Str());
    return;
  }
  Orvane::OVPrintMessage(std::string("Node name: ") + node->Name().Str());
  Orvane::OVPrintMessage(std::string("Node parent path: ") + node->ParentPathInc().Str());
  Orvane::OVPrintMessage(std::string("Param: ") +
                         node->ParamDisplayName(static_cast<int>(paramIndex)).Str());
}

// ---- apProjectAssetCollector

apProjectAssetCollector::apProjectAssetCollector() : assetFolderName_("Project_Assets") {}

void apProjectAssetCollector::Refresh() {
  // Without a project the previous lists stay as they were.
  if (!project_) return;
  entries_.clear();
  refs_.clear();
  assets_.clear();
  hasFileSequences = false;
  CollectNode(project_);
  // Must run before grouping: assets take a copy of the entry, so a missing flag set later on
  // entries_ would not reach them.
  CheckFiles();
  for (const apAssetEntry& entry : entries_) {
    // Copy names are still empty here, so grouping depends on path and file name alone.
    auto asset = FindAsset(entry);
    if (asset != assets_.end()) {
      asset->ids.push_back(entry.id);
    } else {
      assets_.push_back(apProjectAsset{entry, {entry.id}});
    }
  }
  // Comes last because it renames the grouped assets. Renaming earlier would split the uses of one
  // file, since the copy name is part of the comparison.
  ResolveNameClashes();
}

// A node's own parameters come before its children. This order decides the ids and also which of
// several clashing files keeps its name.
void apProjectAssetCollector::CollectNode(nxBase* node) {
  for (int i = 0; i < node->NumParams(); ++i) CollectParam(node, i);
  for (int i = 0; i < node->NumChildren(); ++i) CollectNode(node->Child(i));
}

void apProjectAssetCollector::CollectParam(nxBase* node, int index) {
  if (node->ParamType(index) != kNxParamFile) return;
  nxFile value;
  if (!node->GetParam(index, value, nullptr)) return;
  // Write files and node links are no inputs.
  if (value.OpenMode() != kNxFileUnset && value.OpenMode() != kNxFileRead) return;
  const nxString path = value.FullPath();
  if (path.Length() == 0) return;
  // Constructing the reference uses up an id, so it happens after the checks above; parameters
  // that are passed over leave no gap in the ids of one walk.
  apAssetParamRef ref;
  ref.nodePath = node->NameAndPath();
  ref.paramIndex = static_cast<uint32_t>(index);
  apAssetEntry entry;
  entry.id = static_cast<uint32_t>(ref.id);
  entry.SetPath(path);
  // Both lists grow together, and the shared id ties an entry to the place that uses it.
  refs_.push_back(ref);
  entries_.push_back(entry);
}

bool apProjectAssetCollector::CheckFiles() {
  if (!project_) return false;
  bool allExist = true;
  for (apAssetEntry& entry : entries_) {
    // A sequence path names no single file, so it is not opened and its missing flag stays false.
    if (entry.isSequence) {
      hasFileSequences = true;
      continue;
    }
    if (!entry.CheckExists()) allExist = false;
  }
  return allExist;
}

// A pass hands out new names, which could clash in turn, so passes repeat until one finds nothing
// to rename.
void apProjectAssetCollector::ResolveNameClashes() {
  if (assets_.empty()) return;
  for (int pass = 0; pass < kMaxClashPasses; ++pass)
    if (!ResolveNameClashesOnce()) return;
}

bool apProjectAssetCollector::ResolveNameClashesOnce() {
  const size_t count = assets_.size();
  std::vector<nxString> names;
  names.reserve(count);
  // Lower-cased for the comparison alone: rock.tif and ROCK.TIF would be the same file in a folder
  // that ignores case.
  for (const apProjectAsset& asset : assets_) names.push_back(asset.entry.TargetName().ToLower());
  std::vector<bool> scheduled(count, false);
  bool any = false;
  // The first asset of a clashing set keeps its name. With three equal names, i = 0 schedules 1
  // and 2, and later rounds skip them because they are already scheduled.
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      if (i != j && !scheduled[i] && !scheduled[j] && names[i] == names[j]) {
        scheduled[j] = true;
        any = true;
      }
  if (!any) return false;
  for (size_t k = 0; k < count; ++k) {
    if (!scheduled[k]) continue;
    // Built from the original file name rather than the current copy name, so a repeated pass
    // replaces the old suffix instead of adding a second one.
    const nxString copyName = MakeUniqueName(assets_[k].entry.fileName);
    auto same = FindAsset(assets_[k].entry);
    if (same == assets_.end()) continue;
    same->entry.hasCopyName = true;
    same->entry.copyName = copyName;
  }
  return true;
}

nxString apProjectAssetCollector::MakeUniqueName(const nxString& fileName) {
  std::string base, extension;
  // For example, ROCK.TIF becomes ROCK_<guid>.TIF and readme becomes readme_<guid>. with a
  // trailing dot.
  Orvane::OVSplitFileName(fileName.Str(), base, extension);
  // The dot stays also without an extension.
  return nxString(base + "_" + Orvane::OVCreateGUIDString() + "." + extension);
}

std::vector<apProjectAsset>::iterator apProjectAssetCollector::FindAsset(
    const apAssetEntry& entry) {
  for (auto it = assets_.begin(); it != assets_.end(); ++it)
    if (it->entry.SameAsset(entry)) return it;
  return assets_.end();
}

// On failure ref is left untouched, so callers must test the result before reading it.
bool apProjectAssetCollector::FindParamRef(int id, apAssetParamRef& ref) const {
  for (const apAssetParamRef& candidate : refs_)
    if (candidate.id == id) {
      ref = candidate;
      return true;
    }
  return false;
}

// Rows follow the assets, not the walk: the uses of one file stand together even when other files
// were met between them.
void apProjectAssetCollector::GetUseRows(std::vector<apAssetUseRow>& rows) const {
  rows.clear();
  for (const apProjectAsset& asset : assets_)
    for (uint32_t id : asset.ids) {
      apAssetUseRow row;
      if (FindParamRef(static_cast<int>(id), row.ref)) {
        row.entry = asset.entry;
        rows.push_back(row);
      }
    }
}

// A group is kept even if none of its ids resolves; its refs are then empty.
void apProjectAssetCollector::GetAssetGroups(std::vector<apAssetGroup>& groups) const {
  groups.clear();
  for (const apProjectAsset& asset : assets_) {
    apAssetGroup group;
    group.entry = asset.entry;
    for (uint32_t id : asset.ids) {
      apAssetParamRef ref;
      if (FindParamRef(static_cast<int>(id), ref)) group.refs.push_back(ref);
    }
    groups.push_back(group);
  }
}

nxString apProjectAssetCollector::GetAssetReportText() const {
  std::string text;
  for (const apProjectAsset& asset : assets_)
    for (uint32_t id : asset.ids) {
      text += asset.entry.isSequence ? "Asset (File Sequence): " : "Asset: ";
      text += asset.entry.path.Str();
      text += "\n";
      apAssetParamRef ref;
      // Both lookups can fail: the id may be unknown, or the node may no longer be at its recorded
      // path. Either way the block is still written, with ERROR in place of node and parameter.
      nxBase* node = FindParamRef(static_cast<int>(id), ref) ? ref.FindNode(project_) : nullptr;
      if (node) {
        text += std::string("Node: ") + ref.nodePath.Str() + "\n";
        text += std::string("Param: ") +
                node->ParamDisplayName(static_cast<int>(ref.paramIndex)).Str() + "\n";
      } else {
        text += "Node: ERROR\nParam: ERROR\n";
      }
    }
  return nxString(text);
}

void apProjectAssetCollector::PrintReport() const {
  if (!project_) return;
  Orvane::OVPrintMessage("\nProject Asset Report");
  if (assets_.empty()) {
    Orvane::OVPrintMessage("Project doesn't refer to any external assets");
  } else {
    for (const apProjectAsset& asset : assets_)
      for (uint32_t id : asset.ids) {
        Orvane::OVPrintMessage("----");
        apAssetParamRef ref;
        if (FindParamRef(static_cast<int>(id), ref))
          ref.PrintNodeInfo(project_);
        else
          Orvane::OVPrintMessage("!!! Unable to find asset owner");
        // Printed even when the owner was not found, so the state of the file still shows.
        asset.entry.PrintStatus();
      }
    Orvane::OVPrintMessage("----");
  }
  Orvane::OVPrintMessage("END of Project Asset Report\n");
}
