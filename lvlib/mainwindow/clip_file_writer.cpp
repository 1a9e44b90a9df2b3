// Writing a clip file: the non-node section line by line, then one element per node.
#include "lvlib/mainwindow/clip_file_writer.h"

#include <vector>

#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/clip_description.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/report.h"

using namespace apClipKeyWords;

namespace {

// Turns a clip description into XML text and saves it through an atomic file. apWriteClipFile asks
// for a path and hands it to apSaveClipFile, which builds the whole text with apClipFileText,
// writes and commits it, and records the path as recent once that has worked. The element names
// come from the key words shared with the reader, so both sides agree on them. Connections are
// looked up by path while the text is built, so the nodes must still be in the project at that
// time.
constexpr char kOpenFailed[] = "Unable to save file.";
constexpr char kWriteFailed[] = "An error occurred while writing to the Clip file.";

// Every written text is escaped, so each entry stays on its line.
nxString Legal(const nxString& text) {
  // MakeXMLLegal changes the string in place, hence the copy. A line break becomes a character
  // reference: "one", a break and "two" turn into "one&#xA;two".
  nxString escaped(text);
  escaped.MakeXMLLegal();
  return escaped;
}

nxString Quoted(const nxString& text) { return nxString("\"") + Legal(text) + "\""; }

nxString TextElement(const char* key, const nxString& text) {
  return nxString("\t\t<") + key + ">" + Legal(text) + "</" + key + ">\n";
}

}  // namespace

// Empty entries are skipped, but the root and the non-node section are always written, so an empty
// description gives just those two nested elements.
nxString apClipFileText(const apClipDescription& clip) {
  nxString text = nxString("<") + kRoot + ">\n";
  text += nxString("\t<") + kNonNode + ">\n";
  if (clip.category.Length() != 0)
    text += nxString("\t\t<") + kCategory + " type=" + Quoted(clip.category) + " />\n";
  if (clip.description.Length() != 0) text += TextElement(kDescription, clip.description);
  // Lower-casing follows the escaping: "A&B" becomes "A&amp;B" and then "a&amp;b". The entities
  // stay valid, as the hex digits of a character reference may have either case.
  for (const nxString& tag : clip.tags)
    if (tag.Length() != 0)
      text += nxString("\t\t<") + kTag + ">" + Legal(tag).ToLower() + "</" + kTag + ">\n";
  if (clip.inputConnection) {
    // The path serves to find the node, but the file gets its bare name, and for an input the
    // parameter's name in place of its index.
    if (nxBase* node = apFindNodeByPath(clip.inputConnection->path)) {
      text += nxString("\t\t<") + kInputConnection + " node=" + Quoted(node->Name()) +
              " param=" + Quoted(node->ParamName(clip.inputConnection->index)) + " />\n";
    }
  }
  if (clip.outputConnection) {
    if (nxBase* node = apFindNodeByPath(clip.outputConnection->path)) {
      nxString index;
      // The output is written as a plain decimal number, unlike the input's parameter, which goes
      // by name.
      index.SetInt(clip.outputConnection->index, "%d");
      text += nxString("\t\t<") + kOutputConnection + " node=" + Quoted(node->Name()) +
              " index=\"" + index + "\" />\n";
    }
  }
  if (clip.connectionTips.Length() != 0) text += TextElement(kConnectionTips, clip.connectionTips);
  text += nxString("\t</") + kNonNode + ">\n";
  for (nxBase* node : clip.nodes)
    if (node) text += nxBaseXML::GetElement(*node, true, "\t", nullptr);
  text += nxString("</") + kRoot + ">\n";
  return text;
}

bool apSaveClipFile(const apClipDescription& clip, const nxString& path) {
  // The synced options flush the data and the folder to disk, so a commit that succeeds has
  // reached both.
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(kOpenFailed);
    return false;
  }
  // A short write or a failed close is a failed write; the file that was there stays whole.
  if (!file.Write(apClipFileText(clip)) || !file.Commit()) {
    file.Abandon();
    nxError(kWriteFailed);
    return false;
  }
  // Reached after a successful commit only, so a failed save leaves the recent list as it was.
  LV2RecentlyOpenedFilesManager::Instance()->AddRecentClip(path);
  const LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  if (prefs && prefs->GetPreferences().GetLibraryAddItemsOnSave()) {
    // Described for the content library; the library takes no such hand-over yet.
    apLibraryItemInfo item;
    item.itemType = kLibraryItemClip;
    item.filePath = path;
    item.description = clip.description;
    item.otherInfo = clip.connectionTips;
    item.tags = clip.tags;
  }
  return true;
}

std::vector<apFileFilterItem> apClipFileFilters() {
  std::vector<apFileFilterItem> filters;
  apFileFilterItem item;
  item.SetDescription("Lumivale Clip Files");
  item.AddExtension("lvc");
  filters.push_back(item);
  // push_back stored a copy, so the same item can be turned into the all-files entry without
  // touching the clip filter.
  item.MakeGeneric(0);
  filters.push_back(item);
  return filters;
}

void apWriteClipFile(const apClipDescription& clip) {
  std::vector<apFileFilterItem> filters = apClipFileFilters();
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  apApplicationWindow* window =
      LV2Core::Instance() ? LV2Core::Instance()->GetApplicationWindow() : nullptr;
  const nxString path = apGetSaveFilename(window, nxString(), filters, chosen, cancelled);
  // An empty path is the one sign that no name was chosen; neither the cancelled flag nor the
  // chosen filter is looked at.
  if (path.Length() == 0) return;
  apSaveClipFile(clip, path);
}
