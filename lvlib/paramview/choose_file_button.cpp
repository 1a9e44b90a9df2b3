// The file and node-link chooser button.
#include "lvlib/paramview/choose_file_button.h"

#include <string>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/library_manager.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/link_param_menu.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/paramview/string_edit.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/windows/window.h"

namespace {

// Lets the user pick a file or a node for a parameter and puts the result into the row's string
// edit as text. Action reads the parameter's mode and opens a link menu, a popup menu or a file
// dialog; the Deliver methods then turn the choice into text, and dropped files take a similar
// way. The helpers here shorten paths that lie inside the content folder and adapt a hint's check
// to the file dialog.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Returns the path relative to the folder, or unchanged if it lies elsewhere. The folder may end
// in a separator or not: "/a/b" and "/a/b/" both turn "/a/b/c.png" into "c.png".
nxString apStripContentFolder(const nxString& path, const nxString& folder) {
  const size_t n = folder.Length();
  if (n == 0 || !path.BeginsWith(folder, true)) return path;
  const char* text = path.Str();
  size_t rest = n;
  if (!IsSeparator(folder.Str()[n - 1])) {
    // The prefix must end at a separator, or a sibling with a longer name would match: with folder
    // "/a/b", the path "/a/bc.png" has 'c' at index 4 and stays whole.
    if (path.Length() <= n || !IsSeparator(text[n])) return path;
    rest = n + 1;
  }
  return nxString(std::string(text + rest, path.Length() - rest));
}

// Refuses a file only when the function itself does; without a function, a file or a path there is
// nothing to judge and the file passes.
bool apChooseFileButtonFileValidationFuncAdapter::operator()(const Orvane::OVFile* file) const {
  if (!func_ || !file) return true;
  std::string path;
  if (!file->GetFullPath(path) || path.empty()) return true;
  return func_(nxString(path));
}

apChooseFileButton::apChooseFileButton(Orvane::OVControl* container, Orvane::OVWindow* window,
                                       nxBase* node, unsigned int paramIndex,
                                       apStringEdit* stringEdit)
    : Orvane::OVPanelButton(Orvane::OVRect{0, 0, 1, 1}, Orvane::kOVPanelButtonNormal, "", *window,
                            0),
      node_(node),
      paramIndex_(paramIndex),
      stringEdit_(stringEdit) {
  apContain(this, container);
  Orvane::OVBitmap icon;
  // IconName reads the parameter through node_, which the initialiser list has already set.
  // Without an icon the button simply gets no image.
  if (LV2IconManager::Instance()->GetIcon(IconName(), icon)) SetImage(icon);
  SetImageAlignment(1, 0, 0);
  EnableDragAndDrop(1);
  // Needed for ReceiveAMessage to hear the node's enable notices.
  if (node_) ListenTo(node_);
}

apChooseFileButton::~apChooseFileButton() = default;

void apChooseFileButton::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (node_ && sender == node_) {
    int32_t index = 0;
    bool enable = false;
    if (apGuiEnableNotice(message, index, enable) && index == static_cast<int32_t>(paramIndex_)) {
      if (enable)
        Enable();
      else
        Disable();
    }
    // The node's messages end here, even those about other parameters; only messages from other
    // senders go on to the base class.
    return;
  }
  Orvane::OVPanelButton::ReceiveAMessage(sender, message);
}

// Null without a node, and also when the parameter's hint is of another class, so callers have to
// test the result.
nxLinkHint* apChooseFileButton::Hint() const {
  return node_ ? dynamic_cast<nxLinkHint*>(node_->ParamHint(static_cast<int>(paramIndex_)))
               : nullptr;
}

int apChooseFileButton::OpenMode() const {
  nxFile value;
  // A parameter that cannot be read gives 0, the same as a missing node.
  if (!node_ || !node_->GetParam(static_cast<int>(paramIndex_), value, nxWhoUser)) return 0;
  return value.OpenMode();
}

// Decides between the popup menu and a plain dialog. Write and node-link parameters are not
// special, whatever their hint says.
bool apChooseFileButton::IsSpecialFile() const {
  const int mode = OpenMode();
  const nxLinkHint* hint = Hint();
  return (mode == kNxFileUnset || mode == kNxFileRead) && hint &&
         (hint->GetIsImageFile() || hint->GetIsHeightfieldFile() || hint->GetIsObjectFile());
}

const char* apChooseFileButton::IconName() const {
  // The "_menu" icons follow the same IsSpecialFile test as Action, so the picture tells whether a
  // click opens a menu or goes straight to the dialog.
  switch (OpenMode()) {
    case kNxFileWrite:
      return "filesave";
    case kNxFileNodeLink:
      return "assign_node_button";
    case kNxFileRead:
      return IsSpecialFile() ? "fileopen_menu" : "fileopen";
    default:
      return IsSpecialFile() ? "filechoose_menu" : "filechoose";
  }
}

// Without a link hint the list is empty, and a filter that the hint cannot deliver is skipped.
Orvane::OVFileFilterList apChooseFileButton::MakeFileFilters() const {
  Orvane::OVFileFilterList filters;
  const nxLinkHint* hint = Hint();
  for (int i = 0; hint && i < hint->GetNumFileFilters(); ++i) {
    nxString description;
    std::vector<nxString> patterns;
    if (!hint->GetFileFilterAtIndex(static_cast<unsigned int>(i), description, patterns)) continue;
    Orvane::OVFileFilterItem item;
    // "GENERIC" is a marker and not a text to show; the patterns that come with it are not used.
    if (description == nxString("GENERIC")) {
      item.MakeGeneric(0);
    } else {
      item.SetDescription(description.Str());
      for (const nxString& pattern : patterns) item.AddExtension(pattern.Str());
    }
    filters.push_back(item);
  }
  return filters;
}

nxString apChooseFileButton::PathText() const {
  nxFile value;
  if (!node_ || !node_->GetParam(static_cast<int>(paramIndex_), value, nxWhoUser))
    return nxString();
  nxString path = value.FullPath();
  std::string separator = "/";
  Orvane::OVFileManager::Instance()->GetStandardPathSeparator(separator);
  // Two passes bring mixed paths to one form: with "/" as the separator, "maps\a/b.png" becomes
  // "maps/a/b.png". One of the passes changes nothing when the separator is "/" or "\".
  path.ReplaceInPlace("/", separator.c_str(), -1);
  path.ReplaceInPlace("\\", separator.c_str(), -1);
  return path;
}

// The text goes through the string edit, which is why nothing happens without one. A node link is
// passed on whole, since stripping a content folder only makes sense for files.
void apChooseFileButton::DeliverPath(const nxString& path) {
  if (!stringEdit_ || !node_) return;
  const int index = static_cast<int>(paramIndex_);
  if (OpenMode() == kNxFileNodeLink) {
    stringEdit_->SetText(std::string(path.Str()), 1);
    return;
  }
  stringEdit_->SetText(std::string(apStripContentFolder(path, node_->ContentFilePath()).Str()), 1);
  // The same call as Reload File makes.
  node_->OnParamChanged(index, nxWhoUserIndirect);
}

void apChooseFileButton::DeliverLinkedNode(nxBase* chosen) {
  if (!chosen || !stringEdit_ || !node_) return;
  const nxBase* parent = chosen->Parent();
  // A child or sibling of the node can be named by its bare name; a node elsewhere needs its path
  // as well. Only the direct parent is compared, so a grandchild already gets the long form.
  const bool nearby = parent == node_ || parent == node_->Parent();
  stringEdit_->SetText(std::string((nearby ? chosen->Name() : chosen->NameAndPath()).Str()), 1);
}

void apChooseFileButton::BuildSpecialMenu(apPopupMenu& menu) const {
  menu.AddItem(kApOpenFileItem, "Open File...");
  menu.AddItem(kApReloadFileItem, "Reload File");
  const nxLinkHint* hint = Hint();
  if (hint && hint->GetIsImageFile()) menu.AddItem(kApPreviewImageItem, "Preview Image");
  menu.AddItem(kApAddToLibraryItem, "Add to Library");
}

// The order of the tests matters when a hint sets several flags: image wins over heightfield, and
// whatever is left counts as an object.
apLibraryItemInfo apChooseFileButton::LibraryItem() const {
  apLibraryItemInfo item;
  item.filePath = PathText();
  const nxLinkHint* hint = Hint();
  item.itemType = hint && hint->GetIsImageFile()         ? kLibraryItemImage
                  : hint && hint->GetIsHeightfieldFile() ? kLibraryItemHeightfield
                                                         : kLibraryItemObject;
  return item;
}

void apChooseFileButton::RunMenuChoice(int32_t id) {
  if (!node_) return;
  switch (id) {
    case kApOpenFileItem: {
      const nxString path = OpenDialog();
      // An empty path means that the dialog was cancelled or gave no path, and the parameter keeps
      // its value.
      if (path.Length() > 0) DeliverPath(path);
      break;
    }
    case kApReloadFileItem:
      node_->OnParamChanged(static_cast<int>(paramIndex_), nxWhoUserIndirect);
      break;
    case kApAddToLibraryItem:
      // The item is described; handing it to the library is left for the library window.
      LibraryItem();
      apLibraryManager::Instance();
      break;
    case kApPreviewImageItem:
      LV2Core::Instance()->OpenImagePreviewWindow(GetOwningWindow(), PathText(), 1, nxString());
      break;
    default:
      break;
  }
}

nxString apChooseFileButton::OpenDialog() const {
  const std::string text = PathText().Str();
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  // The dialog starts at the current value. The text is first taken as a file, and on this one
  // result it is tried as a folder.
  Orvane::OVFile start;
  if (files->CreateFileFromPath(text, start, false) == -99997)
    files->CreateFolderFromPath(text, start, false);
  // The hint's check goes to the dialog, so a file the node refuses is never offered.
  Orvane::OVFileAcceptPredicate check;
  const nxLinkHint* hint = Hint();
  if (hint && hint->GetFileValidationFunc())
    check = apChooseFileButtonFileValidationFuncAdapter(hint->GetFileValidationFunc());
  Orvane::OVFile chosen;
  int32_t accepted = 0;
  if (!files->GetFileForOpening("", MakeFileFilters(), &start, chosen, accepted, GetOwningWindow(),
                                check) ||
      !accepted)
    return nxString();
  std::string path;
  if (!chosen.GetFullPath(path)) return nxString();
  return nxString(path);
}

// Offers the current path as the suggested name. As with OpenDialog, an empty result stands for
// both cancelling and failing.
nxString apChooseFileButton::SaveDialog() const {
  Orvane::OVFile chosen;
  int32_t accepted = 0;
  if (!Orvane::OVFileManager::Instance()->GetFileForSaving(
          "", PathText().Str(), "", MakeFileFilters(), chosen, accepted, nullptr) ||
      !accepted)
    return nxString();
  std::string path;
  if (!chosen.GetFullPath(path)) return nxString();
  return nxString(path);
}

void apChooseFileButton::Action() {
  Orvane::OVPanelButton::Action();
  if (!node_) return;
  nxFile value;
  if (!node_->GetParam(static_cast<int>(paramIndex_), value, nxWhoUser)) return;
  const Orvane::OVPoint point(GetWidth(), 0);
  const int mode = value.OpenMode();
  // Links come first because they choose a node and not a file. Special files come next, and what
  // remains goes to a dialog picked by the mode.
  if (mode == kNxFileNodeLink) {
    // The view stays null while there is no application window, and the menu is called all the
    // same.
    apNetworkView* view = nullptr;
    if (apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow())
      view = main->GetNetworkView();
    DeliverLinkedNode(apShowLinkParamMenu(node_, static_cast<int>(paramIndex_), value.LinkString(),
                                          static_cast<unsigned int>(value.NodeType()),
                                          value.IsExternal() ? 1 : 0, this, &point, view));
    return;
  }
  if (IsSpecialFile()) {
    apPopupMenu menu;
    BuildSpecialMenu(menu);
    RunMenuChoice(menu.Show(this, &point));
    return;
  }
  const nxString path = mode == kNxFileWrite ? SaveDialog() : OpenDialog();
  if (path.Length() > 0) DeliverPath(path);
}

// Asked afresh at each stage of a drag, so a change of the parameter's mode in between is noticed.
// The comparison relies on the order of the mode constants: kNxFileWrite and those above it take
// no drops.
bool apChooseFileButton::AcceptsDrag(Orvane::OVDragDropEvent& event) const {
  return OpenMode() < kNxFileWrite && event.drag.GetNumStandardFiles() > 0;
}

void apChooseFileButton::DragEntered(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragEntered(event);
  if (AcceptsDrag(event)) {
    event.accept = true;
    ShowDragHighlight();
  }
}

void apChooseFileButton::DragWithin(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragWithin(event);
  if (AcceptsDrag(event)) event.accept = true;
}

void apChooseFileButton::DragDropped(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragDropped(event);
  if (!AcceptsDrag(event) || !stringEdit_ || !node_) return;
  Orvane::OVFile file;
  std::string path;
  // Only the first of several dropped files is used.
  if (!event.drag.CopyStandardFileAtIndex(0, file) || !file.GetFullPath(path)) return;
  stringEdit_->SetText(
      std::string(apStripContentFolder(nxString(path), node_->ContentFilePath()).Str()), 1);
}
