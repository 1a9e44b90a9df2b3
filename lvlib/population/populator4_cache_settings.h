// Populator4CacheSettings: the child of a population that names its instance cache file and
// saves or reads the cache.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"

// "Save Cache...": generates the parent population, writes its cache and switches it on.
class Populator4CacheSettings_WriteButton : public nxGuiPushButton {
 public:
  Populator4CacheSettings_WriteButton();
  void OnClick() override;
};

// "Read Cache": loads the named cache into the parent population.
class Populator4CacheSettings_ReadButton : public nxGuiPushButton {
 public:
  Populator4CacheSettings_ReadButton();
  void OnClick() override;
};

class Populator4CacheSettings : public nxBase {
 public:
  Populator4CacheSettings();

  void OnParamChanged(int index, nxBase* changer) override;
  // An older project's "instance_cache_file_to_read" fills the new name unless that already
  // has one.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;

  static constexpr const char* kClassName = "populator_v4_cache_settings";
  // What a population appends to its name to name this child.
  static constexpr const char* kNameSuffix = " cache settings";

 private:
  nxLinkHint linkHint_;
  Populator4CacheSettings_WriteButton writeButton_;
  nxFileForRead cacheFile_;
  nxFileForRead olderCacheFile_;
  Populator4CacheSettings_ReadButton readButton_;
};
