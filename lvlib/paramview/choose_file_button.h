// apChooseFileButton: the button beside the text of a file or node-link parameter row; it opens
// the file dialog or the link menu that suits the parameter and takes dropped files.
#pragma once

#include <functional>

#include "lvlib/library/library_item_info.h"
#include "nxlib/foundation/string.h"
#include "orvane/controls/panel_button.h"
#include "orvane/files/file_imp.h"

class apPopupMenu;
class apStringEdit;
class nxBase;
class nxLinkHint;
namespace Orvane {
class OVFile;
}  // namespace Orvane

// Ids of the special files' menu.
enum apChooseFileMenuItem : int32_t {
  kApOpenFileItem = 1000,
  kApReloadFileItem = 1001,
  kApPreviewImageItem = 1002,
  kApAddToLibraryItem = 1003,
};

// The hint's file-name check as a file dialog's check: true without a check, without a file,
// or when the file has no full path.
class apChooseFileButtonFileValidationFuncAdapter {
 public:
  explicit apChooseFileButtonFileValidationFuncAdapter(std::function<bool(const nxString&)> func)
      : func_(std::move(func)) {}
  bool operator()(const Orvane::OVFile* file) const;

 private:
  std::function<bool(const nxString&)> func_;
};

class apChooseFileButton : public Orvane::OVPanelButton {
 public:
  apChooseFileButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                     unsigned int paramIndex, apStringEdit* stringEdit);
  ~apChooseFileButton() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The button was clicked.
  void Action() override;
  void DragEntered(Orvane::OVDragDropEvent& event) override;
  void DragWithin(Orvane::OVDragDropEvent& event) override;
  void DragDropped(Orvane::OVDragDropEvent& event) override;

  // A chosen path into the row: a link takes it as it is; a file loses the content folder it
  // lies in and the node reloads it, changed or not.
  void DeliverPath(const nxString& path);
  // A node chosen in the link menu: its name beside the edited node, else its full path.
  void DeliverLinkedNode(nxBase* chosen);
  // Carries out an item of the special files' menu.
  void RunMenuChoice(int32_t id);
  // What "Add to Library" describes: the path text and the kind of file the hint wants.
  apLibraryItemInfo LibraryItem() const;
  // The special files' menu: open, reload, preview (images only), add to library.
  void BuildSpecialMenu(apPopupMenu& menu) const;
  // An open mode of 0 or 1 with a hint that wants an image, heightfield or object file.
  bool IsSpecialFile() const;
  // The icon of the open mode.
  const char* IconName() const;
  // The hint's filters; "GENERIC" is the generic filter.
  Orvane::OVFileFilterList MakeFileFilters() const;

 private:
  nxLinkHint* Hint() const;
  int OpenMode() const;
  nxString PathText() const;
  bool AcceptsDrag(Orvane::OVDragDropEvent& event) const;
  nxString OpenDialog() const;
  nxString SaveDialog() const;

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  apStringEdit* stringEdit_;  // the row's; not owned
};

// `path` without the content folder it lies in: only where the folder ends on a separator, or
// a separator follows it in the path (which is dropped too). Otherwise, and for an empty
// folder, the path as it is.
nxString apStripContentFolder(const nxString& path, const nxString& folder);
