// apLibraryWindowGlobalFilter and its five kinds: which items a library view shows (all, or
// one type), optionally only recent additions or missing files, with the view's titles and its
// file-dialog types.
#pragma once

#include <cstdint>
#include <vector>

#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/foundation/string.h"

class apLibraryWindowGlobalFilter {
 public:
  // The clock AcceptDateAdded reads: POSIX seconds, now. Replaceable for tests; null restores
  // the system clock.
  using NowSource = int64_t (*)();
  static void SetNowSource(NowSource source);

  apLibraryWindowGlobalFilter() = default;
  virtual ~apLibraryWindowGlobalFilter();

  // The recent-period test, then the missing-file test.
  virtual bool Accept(const apLibraryItemInfo& item) const;
  // The library manager supplies no items here, so nothing passes.
  virtual bool AcceptManagedItem() const;
  // With a period code, only items added within that period before now (both times in UTC).
  virtual bool AcceptDateAdded(const apLibraryItemInfo& item) const;
  virtual apLibraryItemType GetItemType() const { return kLibraryItemUnknown; }
  virtual nxString GetShortName() const { return ""; }
  virtual bool GetViewFlag1() const { return true; }
  virtual nxString GetLongName() const { return "All Library Items"; }
  virtual bool GetViewFlag2() const { return true; }
  virtual bool GetViewFlag3() const { return true; }
  virtual bool GetViewFlag4() const { return true; }
  virtual bool GetViewFlag5() const { return true; }
  virtual bool GetViewFlag6() const { return true; }
  virtual void SetAddedWithin(const uint32_t& code) { addedWithin = code; }
  virtual uint32_t GetAddedWithin() const { return addedWithin; }
  // The file-dialog types of the kind, ending with the generic "All Files" item.
  virtual std::vector<apFileFilterItem> GetFileFilterItems() const;
  virtual unsigned char GetMissingFilesOnly() const { return missingFilesOnly; }
  virtual void SetMissingFilesOnly(const unsigned char& on) { missingFilesOnly = on; }

  unsigned char missingFilesOnly = 0;  // 1: only items whose file path is empty
  uint32_t addedWithin = 0;  // 0 none, 1 one day, 2 two, 3 seven, 4 thirty-one; else empty

 protected:
  // The base's test with the kind's type required between the date and missing-file steps.
  bool AcceptOfType(const apLibraryItemInfo& item, apLibraryItemType type) const;
};

class apLibraryWindowClipGlobalFilter : public apLibraryWindowGlobalFilter {
 public:
  ~apLibraryWindowClipGlobalFilter() override;
  bool Accept(const apLibraryItemInfo& item) const override;
  apLibraryItemType GetItemType() const override { return kLibraryItemClip; }
  nxString GetShortName() const override { return "Clips"; }
  nxString GetLongName() const override { return "All Clips"; }
  bool GetViewFlag4() const override { return false; }
  std::vector<apFileFilterItem> GetFileFilterItems() const override;
};

class apLibraryWindowHeightfieldGlobalFilter : public apLibraryWindowGlobalFilter {
 public:
  ~apLibraryWindowHeightfieldGlobalFilter() override;
  bool Accept(const apLibraryItemInfo& item) const override;
  apLibraryItemType GetItemType() const override { return kLibraryItemHeightfield; }
  nxString GetShortName() const override { return "Heightfields"; }
  nxString GetLongName() const override { return "All Heightfields"; }
  bool GetViewFlag4() const override { return false; }
  bool GetViewFlag5() const override { return false; }
  std::vector<apFileFilterItem> GetFileFilterItems() const override;
};

class apLibraryWindowImageGlobalFilter : public apLibraryWindowGlobalFilter {
 public:
  ~apLibraryWindowImageGlobalFilter() override;
  bool Accept(const apLibraryItemInfo& item) const override;
  apLibraryItemType GetItemType() const override { return kLibraryItemImage; }
  nxString GetShortName() const override { return "Images"; }
  nxString GetLongName() const override { return "All Images"; }
  bool GetViewFlag4() const override { return false; }
};

class apLibraryWindowObjectGlobalFilter : public apLibraryWindowGlobalFilter {
 public:
  ~apLibraryWindowObjectGlobalFilter() override;
  bool Accept(const apLibraryItemInfo& item) const override;
  apLibraryItemType GetItemType() const override { return kLibraryItemObject; }
  nxString GetShortName() const override { return "Objects"; }
  nxString GetLongName() const override { return "All Objects"; }
  bool GetViewFlag4() const override { return false; }
  bool GetViewFlag5() const override { return false; }
  std::vector<apFileFilterItem> GetFileFilterItems() const override;
};

class apLibraryWindowProjectGlobalFilter : public apLibraryWindowGlobalFilter {
 public:
  ~apLibraryWindowProjectGlobalFilter() override;
  bool Accept(const apLibraryItemInfo& item) const override;
  apLibraryItemType GetItemType() const override { return kLibraryItemProject; }
  nxString GetShortName() const override { return "Projects"; }
  nxString GetLongName() const override { return "All Projects"; }
  bool GetViewFlag4() const override { return false; }
  std::vector<apFileFilterItem> GetFileFilterItems() const override;
};
