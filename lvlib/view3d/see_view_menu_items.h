// The 3D preview pane's way of filling its menus: an item by id and text, and a submenu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace apSeeViewMenus {

inline void AppendItem(Orvane::OVMenu& menu, uint32_t id, const std::string& text,
                       bool enabled = true, const Orvane::OVBitmap* image = nullptr) {
  Orvane::OVMenuItem item;
  item.SetItemID(id);
  item.SetText(text);
  if (image) item.SetImage(*image);
  menu.AppendAMenuItem(item);
  if (!enabled) menu.DisableMenuItem(id, false);
}

inline void AppendSubMenu(Orvane::OVMenu& menu, const char* text,
                          const std::shared_ptr<Orvane::OVMenu>& sub) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetSubMenu(sub);
  menu.AppendAMenuItem(item);
}

}  // namespace apSeeViewMenus
