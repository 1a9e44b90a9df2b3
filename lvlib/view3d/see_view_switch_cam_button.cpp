// apSeeViewSwitchCamButton: the 3D preview's camera menu of render camera, preset views, the
// project's cameras and spotlights, and the button pictures of the current choice.
#include <map>
#include <memory>

#include "lvlib/app/project.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/foundation/natural_order.h"
#include "nxlib/nodes/base.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using namespace Orvane;

constexpr OVPanelButtonMenuOrientation kMenuBelow = 1;

// One row feeds both the menu and the pictures: id is the menu item's ID and also the index of the
// composed picture in the shared bitmap list, so changing an id moves both.
struct ViewEntry {
  uint32_t id;
  const char* text;
  const char* image;
};
// The canvas's own views, choice = id - 200.
constexpr ViewEntry kViewEntries[] = {
    {200, "Current render camera", "scene"}, {201, "Perspective view", "view_dir_perspective"},
    {202, "Top view", "view_dir_top"},       {203, "Bottom view", "view_dir_bottom"},
    {204, "Front view", "view_dir_front"},   {205, "Back view", "view_dir_back"},
    {206, "Left view", "view_dir_left"},     {207, "Right view", "view_dir_right"},
};
constexpr const char* kCameraImage = "viewprojectcameras";
constexpr const char* kSpotlightImage = "spotlight";

// The shared pictures; deleted when the process ends.
std::unique_ptr<OVBitmapList>& ViewImages() {
  // Null until BuildViewImages has loaded the base picture, so users of the list test it first.
  static std::unique_ptr<OVBitmapList> images;
  return images;
}
bool& ViewImagesBuilt() {
  static bool built = false;
  return built;
}

// Natural order with case and white space ignored: "Camera 2" and "camera2" are one name.
using NodesByName = std::map<nxString, nxBase*, nxNaturalOrderSortCase_Less>;

}  // namespace

apSeeViewSwitchCamButton::apSeeViewSwitchCamButton(apSeeView* pane, const OVRect& bounds,
                                                   OVWindow& window, bool visible)
    : OVMenuPanelButton(bounds, std::string(), nullptr, 0, kMenuBelow, window, 0), pane_(pane) {
  SetMenu(*new OVMenu(), 1);  // the button owns it
  BuildViewImages();
  if (!visible) Hide();
}

apSeeViewSwitchCamButton::~apSeeViewSwitchCamButton() = default;

// Gathers the rows without touching the menu: the views, the cameras, then a separator and the
// spotlights if there are any. At most one row is checked. Without a pane or canvas the result is
// empty.
std::vector<apSeeViewCameraMenuEntry> apSeeViewSwitchCamButton::BuildMenuEntries() const {
  std::vector<apSeeViewCameraMenuEntry> entries;
  apSeeViewGLWidget* canvas = pane_ ? pane_->GetCanvas() : nullptr;
  if (!canvas) return entries;
  auto* project = static_cast<apProject*>(pane_->GetProject());
  nxBase* active = project ? project->PActiveCameraNode() : nullptr;

  for (const ViewEntry& view : kViewEntries) {
    apSeeViewCameraMenuEntry entry;
    entry.id = view.id;
    entry.text = view.text;
    entry.image = view.image;
    // With no active camera this row stays listed but disabled, so the views keep their places.
    if (view.id == kFirstChoiceItem) {
      if (active)
        entry.text += std::string(" (") + active->Name().Str() + ")";
      else
        entry.enabled = false;
    }
    entries.push_back(entry);
  }

  NodesByName cameras, spotlights;  // a name equal to one listed keeps the first node
  if (project)
    for (nxBase* node = static_cast<nxBase*>(project)->NextInTree(); node;
         node = node->NextInTree()) {
      const nxString cls = node->RegisteredClassName();
      // The active camera is left out here because row 200 already stands for it and shows its
      // name.
      if (cls == nxString("camera") && node != active)
        cameras.emplace(node->Name(), node);
      else if (cls == nxString("spotlight"))
        spotlights.emplace(node->Name(), node);
    }
  // IDs run on from firstId in sorted order, so "Camera 2", "Camera 9" and "Camera 10" get 500,
  // 501 and 502. They are positions, not lasting identities: a new camera can shift those after
  // it.
  auto append = [&](const NodesByName& nodes, uint32_t firstId, const char* image) {
    uint32_t id = firstId;
    for (const auto& [name, node] : nodes) {
      apSeeViewCameraMenuEntry entry;
      entry.id = id++;
      entry.text = name.Str();
      entry.image = image;
      entry.node = node;
      entries.push_back(entry);
    }
  };
  append(cameras, kFirstNodeItem, kCameraImage);
  if (!spotlights.empty()) {
    apSeeViewCameraMenuEntry separator;
    separator.separator = true;
    entries.push_back(separator);
    append(spotlights, kFirstSpotlightItem, kSpotlightImage);
  }

  // The node looked through is checked where it is listed, else the canvas's own view.
  nxBase* viewed = canvas->GetViewedNode();
  // Points into the vector, so no entry may be added from here on.
  apSeeViewCameraMenuEntry* checked = nullptr;
  for (apSeeViewCameraMenuEntry& entry : entries)
    if (entry.node && entry.node == viewed) {
      checked = &entry;
      break;
    }
  // Choice 4 checks row 204. A choice with no row of its own leaves the menu without a check mark.
  if (!checked)
    for (apSeeViewCameraMenuEntry& entry : entries)
      if (!entry.node && !entry.separator &&
          entry.id == kFirstChoiceItem + canvas->GetCameraChoice())
        checked = &entry;
  if (checked) checked->checked = true;
  return entries;
}

// Rebuilds the menu from the project's present state. The pane's node record is cleared along with
// the items, since the same ID may now belong to another node. The base class is called even when
// there is no canvas.
void apSeeViewSwitchCamButton::PrepareMenu() {
  OVMenu* menu = GetMenu();
  if (menu && pane_ && pane_->GetCanvas()) {
    const std::vector<apSeeViewCameraMenuEntry> entries = BuildMenuEntries();
    menu->DeleteAllMenuItems();
    pane_->ClearCameraMenuNodes();
    for (const apSeeViewCameraMenuEntry& entry : entries) {
      if (entry.separator) {
        menu->AppendASeparator();
        continue;
      }
      OVMenuItem item;
      item.SetItemID(entry.id);
      item.SetText(entry.text);
      item.SetImage("", entry.image);
      menu->AppendAMenuItem(item);
      // The item is addressed by its ID, so it has to be appended before it can be disabled or
      // checked.
      if (!entry.enabled) menu->DisableMenuItem(entry.id, false);
      if (entry.checked) menu->CheckMenuItem(entry.id, false);
      // UpdateFromCanvas relies on this record to turn a viewed node back into its menu ID.
      if (entry.node) pane_->AddCameraMenuNode(item, entry.node);
    }
  }
  OVMenuPanelButton::PrepareMenu();
}

void apSeeViewSwitchCamButton::UpdateFromCanvas() {
  apSeeViewGLWidget* canvas = pane_ ? pane_->GetCanvas() : nullptr;
  if (!canvas) return;
  const uint32_t choice = canvas->GetCameraChoice();
  uint32_t id = 0;
  // The canvas's own views map straight to IDs, choice 2 to 202; for other choices the ID comes
  // from the nodes recorded by the last PrepareMenu.
  if (choice <= kLastChoiceItem - kFirstChoiceItem)
    id = kFirstChoiceItem + choice;
  else
    id = pane_->CameraMenuItemFor(canvas->GetViewedNode());
  // An id of 0 leaves the menu's value alone, but the picture is still refreshed.
  if (id != 0) SetMenuValueByID(id, 0);
  UpdateImage();
}

void apSeeViewSwitchCamButton::UpdateImage() {
  apSeeViewGLWidget* canvas = pane_ ? pane_->GetCanvas() : nullptr;
  if (!canvas) return;
  OVBitmap picture;
  const OVBitmapList* images = GetViewImages();
  // Must match the index used when storing: choice 6 looks up 206. If the list or that picture is
  // absent, the plain base is shown instead.
  const auto index = static_cast<int32_t>(kFirstChoiceItem + canvas->GetCameraChoice());
  if (images && images->GetImage(index, picture))
    SetImage(picture);
  else
    SetImage("", kBaseImage);
  RequestRedraw();
}

// The list stays owned by the shared pointer; callers must not delete it.
OVBitmapList* apSeeViewSwitchCamButton::GetViewImages() { return ViewImages().get(); }

void apSeeViewSwitchCamButton::BuildViewImages() {
  if (ViewImagesBuilt()) return;
  OVBitmap base;
  if (!base.LoadFromResource("", kBaseImage, true)) return;  // the next button tries again
  // The list has to exist before the first StoreViewImage, which fetches it through GetViewImages
  // and does nothing when it is null.
  ViewImages() = std::make_unique<OVBitmapList>();
  for (const ViewEntry& view : kViewEntries)
    StoreViewImage(base, view.image, static_cast<int32_t>(view.id));
  StoreViewImage(base, kCameraImage, kCameraImageIndex);
  StoreViewImage(base, kSpotlightImage, kSpotlightImageIndex);
  // Set even if some icons failed to load, so those are not tried again.
  ViewImagesBuilt() = true;
}

OVBitmap apSeeViewSwitchCamButton::ComposeViewImage(const OVBitmap& base, const OVBitmap& icon) {
  OVBitmap picture(base);
  // Loaded resource bitmaps are read only, so the copy is made writable before the blit. The base
  // must stay unchanged, as every picture starts from it.
  picture.MakeReadWrite();
  const int w = static_cast<int>(icon.GetWidth());
  const int h = static_cast<int>(icon.GetHeight());
  OVRect from;
  OVRectSetXYWidthHeight(from, 0, 0, w, h);
  OVRect to;
  // Centres the icon vertically in the band: with 16 rows, an icon 7 high starts at row (16 - 7) /
  // 2 = 4 and fills rows 4 to 10, the odd spare row falling below. The left edge is fixed whatever
  // the width.
  OVRectSetXYWidthHeight(to, kIconLeft, (kIconBand - h) / 2, w, h);
  picture.BlitIn(icon, from, to);
  return picture;
}

void apSeeViewSwitchCamButton::StoreViewImage(const OVBitmap& base, const std::string& icon,
                                              int32_t index) {
  OVBitmapList* images = GetViewImages();
  if (!images) return;
  OVBitmap loaded;
  if (!loaded.LoadFromResource("", icon, true)) return;  // the index stays empty
  images->SetImage(index, ComposeViewImage(base, loaded));
}
