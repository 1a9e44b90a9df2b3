// For the navigation pad tests: a hit map painted with the pad's colours at known points, and a
// listener that keeps a copy of every navigation command.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "lvlib/view3d/navigation_manager.h"
#include "lvlib/view3d/navigation_window.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

namespace lvnavtest {

class CommandLog : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    const auto* command = static_cast<const LV2NavigationCommand*>(message.GetData());
    commands.push_back(command ? *command : LV2NavigationCommand{});
  }
  void Clear() {
    ids.clear();
    commands.clear();
  }
  std::vector<uint32_t> ids;
  std::vector<LV2NavigationCommand> commands;
};

// One pad point per region, each inside its button's rectangle where it has one and outside
// the disc; -1 is the in-canvas pad's close button.
struct Sample {
  int id;
  Orvane::OVPoint point;
};
inline const std::vector<Sample> kSamples = {
    {10069, {96, 36}},   {10070, {96, 160}},  {10071, {36, 96}},   {10072, {160, 96}},
    {10073, {160, 50}},  {10074, {175, 95}},  {10075, {30, 50}},   {10076, {10, 95}},
    {10077, {150, 140}}, {10078, {120, 170}}, {10079, {30, 140}},  {10080, {65, 170}},
    {10083, {70, 15}},   {10084, {115, 15}},  {10085, {90, 90}},   {10086, {50, 190}},
    {10087, {76, 190}},  {10088, {102, 190}}, {10089, {128, 190}}, {10090, {154, 190}},
    {10091, {2, 2}},     {10092, {177, 2}},   {10093, {2, 177}},   {10094, {177, 177}},
    {10095, {2, 120}},   {-1, {170, 20}},     {0, {20, 20}},
};

inline Orvane::OVPoint SampleOf(int id) {
  for (const Sample& s : kSamples)
    if (s.id == id) return s.point;
  return Orvane::OVPoint(20, 20);
}

// Black background, the disc of radius 42 around (90, 90), one pixel of every other region at
// its sample point; the close button's pixel only when asked.
inline Orvane::OVBitmap PaintedHitMap(bool withClose) {
  Orvane::OVBitmap map(200, 200, false);
  map.FillEntireBitmap(Orvane::OVColour{0, 0, 0, 255});
  Orvane::OVColour disc{};
  for (const LV2NavPadRegion& r : kLV2NavPadRegions)
    if (r.id == 10085) disc = r.colour;
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 200; ++x)
      if (std::hypot(x - 90.0, y - 90.0) <= 42.0) map.SetPixel(x, y, disc);
  for (const Sample& s : kSamples) {
    const auto x = static_cast<uint32_t>(s.point.x), y = static_cast<uint32_t>(s.point.y);
    if (s.id == -1) {
      if (withClose) map.SetPixel(x, y, Orvane::OVColour{0, 192, 0, 255});
      continue;
    }
    for (const LV2NavPadRegion& r : kLV2NavPadRegions)
      if (r.id == s.id && s.id != 10085) map.SetPixel(x, y, r.colour);
  }
  return map;
}

}  // namespace lvnavtest
