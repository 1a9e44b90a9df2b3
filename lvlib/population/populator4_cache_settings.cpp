// Populator4CacheSettings: parameters, the two buttons and the older parameter name.
#include "lvlib/population/populator4_cache_settings.h"

#include <cstring>

#include "lvlib/app/project.h"
#include "lvlib/population/populator4.h"
#include "nxlib/nodes/param_type.h"

namespace {

namespace text {
// Ties a population to its cache file through a child node that holds the file name under two
// parameter names. The newer name leads: a change to it is copied to the older one, and text set
// under the older name is sent to the newer. The buttons act on the node's parent and do nothing
// unless that is a Populator4. The population finds or makes the child by class name.
constexpr char kSave[] = "Save Cache...";
constexpr char kRead[] = "Read Cache";
constexpr char kDescription[] = "LV Population Instance Cache";
constexpr char kFileName[] = "instance_cache_filename_to_read";
constexpr char kOlderFileName[] = "instance_cache_file_to_read";
}  // namespace text

// The layout test lists the numbers passed through here in order, so a change to the constructor's
// layout must be made there too.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

}  // namespace

Populator4CacheSettings_WriteButton::Populator4CacheSettings_WriteButton() { text_ = text::kSave; }

void Populator4CacheSettings_WriteButton::OnClick() {
  nxBase* node = node_;
  auto* population = node ? dynamic_cast<Populator4*>(node->Parent()) : nullptr;
  if (!population) return;
  nxString path;
  // Leaving here when no path was chosen keeps the old file name and does not switch the cache on.
  if (!population->PopulateAndWriteInstanceCache(path) || path.Length() == 0) return;
  nxFile file;
  // Fetches the present value and changes just its path string, so that whatever else the value
  // holds is written back with it.
  if (node->GetParam(text::kFileName, file, nullptr)) {
    file.SetFileString(path);
    node->SetParam(text::kFileName, file, node);
  }
  // Comes last, so the new file name is in place before the population is told to use the cache.
  population->SetParam("use_instance_cache", static_cast<unsigned char>(1), node, true);
}

Populator4CacheSettings_ReadButton::Populator4CacheSettings_ReadButton() { text_ = text::kRead; }

void Populator4CacheSettings_ReadButton::OnClick() {
  nxBase* node = node_;
  auto* population = node ? dynamic_cast<Populator4*>(node->Parent()) : nullptr;
  auto* settings = dynamic_cast<Populator4CacheSettings*>(node);
  if (!population || !settings) return;
  nxFile file;
  if (!node->GetParam(text::kFileName, file, nullptr)) return;
  // FullPath, not the raw string, so that a relative name is read from the project's folder.
  population->LoadInstanceCache(file.FullPath());
}

Populator4CacheSettings::Populator4CacheSettings() {
  linkHint_.AddFileFilter(nxString(text::kDescription), nxString("pop"));
  linkHint_.AddFileFilter(nxString(text::kDescription), nxString("popxml"));
  cacheFile_.SetIsHidden();
  olderCacheFile_.SetIsHidden();

  Gui(G(7));
  Gui(G(10));
  PushButton(writeButton_, "write_instance_cache_button");
  Gui(G(8));
  Gui(G(6));
  Gui(G(30));
  Param(cacheFile_, text::kFileName, nxString(), &linkHint_);
  // NumParams() - 1 is the parameter just added, so this must directly follow its Param call.
  SetParamDisplayName(NumParams() - 1, "Cache file to read");
  Gui(G(14));
  Param(olderCacheFile_, text::kOlderFileName, nxString(), &linkHint_);
  Gui(G(15));
  Gui(G(10));
  PushButton(readButton_, "read_button");
  Gui(G(8));
}

void Populator4CacheSettings::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  // Copies one way only: a change to the older parameter is not sent back, so the two cannot set
  // each other in a loop.
  if (ParamPtr(index) == &cacheFile_) SetParam(text::kOlderFileName, cacheFile_, this);
}

bool Populator4CacheSettings::SetParamFromString(const char* name, const nxString& value,
                                                 nxBase* changer) {
  if (std::strcmp(name, text::kOlderFileName) == 0) {
    // The newer name wins in either order: set first, it blocks the older one here; set second, it
    // replaces the value that was forwarded.
    if (cacheFile_.FileStringR().Length() > 0) return false;
    return SetParamFromString(text::kFileName, value, changer);
  }
  return nxBase::SetParamFromString(name, value, changer);
}

// ---------------------------------------------------------------------------------------------
// The population's side

Populator4CacheSettings* Populator4::FindOrCreateCacheSettings() {
  if (nxBase* child = FirstChildOfClass(Populator4CacheSettings::kClassName))
    return dynamic_cast<Populator4CacheSettings*>(child);
  nxBase* made = CreateChild(nxString(Populator4CacheSettings::kClassName));
  auto* settings = dynamic_cast<Populator4CacheSettings*>(made);
  if (!settings) return nullptr;
  // Named only on creation, so a child the user has renamed keeps its name when it is found again.
  settings->SetName(Name() + Populator4CacheSettings::kNameSuffix);
  return settings;
}

bool Populator4::OnUserCreate() {
  // Sets the name once more because a child that already existed comes back with its old one.
  if (Populator4CacheSettings* settings = FindOrCreateCacheSettings())
    settings->SetName(Name() + Populator4CacheSettings::kNameSuffix);
  return true;
}

void Populator4_CacheSettingsButton::OnClick() {
  auto* node = dynamic_cast<Populator4*>(node_);
  if (!node) return;
  Populator4CacheSettings* settings = node->FindOrCreateCacheSettings();
  if (!settings) return;
  // Under a root that is not an apProject, the click still makes the child but opens no view.
  if (auto* project = dynamic_cast<apProject*>(node->Root()))
    project->OpenParamView(settings, true, nullptr);
}
