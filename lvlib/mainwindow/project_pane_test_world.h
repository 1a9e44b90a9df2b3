// For the project pane tests: the built-in classes, the render node and stand-ins for the plug-in
// classes (tags, link and number parameters as the panes read them), the main window of the undo
// tests, and the node-added records the core hub passes on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/shader.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/menu.h"

namespace lvpanetest {

struct PaneClass {
  const char* type;
  const char* name;
  std::vector<const char*> tags;
  std::vector<const char*> links;
  std::vector<const char*> reals;
  std::vector<const char*> flags;
  std::vector<const char*> ints;
  std::vector<const char*> strings = {};
  // The flags' defaults in order; a flag without one starts on.
  std::vector<unsigned char> flagDefaults = {};
};

inline const std::vector<PaneClass>& Classes() {
  static const std::vector<PaneClass> classes = {
      {"lighting/", "sunlight", {"is_lighting_related", "is_scene_maker"}, {}, {}, {}, {}},
      {"lighting/", "spotlight", {"is_lighting_related", "is_scene_maker"}, {}, {}, {}, {}},
      {"water/", "lake", {"is_water_related", "is_scene_maker"}, {"water_shader"}, {}, {}, {}},
      {"shader/surface/", "pane_plain_shader", {"is_shader"}, {"colour_function"}, {}, {}, {}},
      {"object/", "pane_object", {"is_scene_maker"}, {"surface_shader"}, {}, {}, {}},
      {"object/", "pane_boxed_object", {"is_scene_maker"}, {}, {}, {"show_b-box_in_preview"}, {}},
      // A class the pool names but cannot make.
      {"object/populatable/", "pane_unmakeable_object", {"is_scene_maker"}, {}, {}, {}, {}},
      {"hidden/",
       "populator_v4",
       {"is_scene_maker", "is_populator"},
       {},
       {},
       {},
       {},
       {"object_maker"}},
      {"shader/", "surface_layer", {"is_shader"}, {"child_layers"}, {}, {}, {}},
      {"shader/",
       "heightfield_shader",
       {"is_shader", "is_heightfield_related"},
       {"heightfield"},
       {},
       {},
       {}},
      {"shader/", "geog_image_map_shader", {"is_shader"}, {"image_filename"}, {}, {}, {}},
      {"heightfield/", "geog_heightfield_load", {"is_heightfield"}, {"filename"}, {}, {}, {}},
      {"heightfield/", "heightfield_generate", {"is_heightfield"}, {}, {}, {}, {}},
      {"heightfield_operator/",
       "heightfield_smooth",
       {"is_heightfield"},
       {"input_node"},
       {},
       {},
       {}},
      {"shader/displacement/",
       "power_fractal_shader_v3",
       {"is_shader", "is_heightfield_related"},
       {},
       {"feature_scale", "lead-in_scale", "displacement_amplitude", "displacement_roughness",
        "displacement_spike_limit", "noise_variation", "buoyancy_from_variation",
        "clumping_of_variation", "lead-in_warp_amount"},
       {"apply_high_colour", "continue_spike_limit", "less_warp_at_feature_scale"},
       {"noise_flavour", "lead-in_warp_effect"},
       {},
       {1, 0, 0}},  // the plug-in's own defaults, so that each set-up value shows
      // Shares a parameter with the power fractal, which must keep its own default.
      {"shader/displacement/",
       "alpine_fractal_shader_v2",
       {"is_shader", "is_heightfield_related"},
       {},
       {"feature_scale"},
       {},
       {}},
  };
  return classes;
}

// The parameters of a pane class on a node of base Base.
template <class Base>
class PaneNodeOf : public Base {
 public:
  explicit PaneNodeOf(const PaneClass& c) {
    for (const char* tag : c.tags) this->DeclareTrue(tag);
    for (const char* link : c.links) {
      // File names are paths, everything else links nodes.
      if (std::string(link).find("filename") != std::string::npos)
        this->Param(files_.emplace_back(), link, nxString());
      else
        this->Param(links_.emplace_back(), link, nxString());
    }
    for (const char* real : c.reals) this->Param(reals_.emplace_back(0.0), real, 0.0);
    for (size_t i = 0; i < c.flags.size(); ++i) {
      const unsigned char on = i < c.flagDefaults.size() ? c.flagDefaults[i] : 1;
      this->Param(flags_.emplace_back(on), c.flags[i], on);
    }
    for (const char* n : c.ints) this->Param(ints_.emplace_back(0), n, 0);
    for (const char* n : c.strings) this->Param(strings_.emplace_back(), n, nxString());
  }

 private:
  std::deque<nxNodeLink> links_;
  std::deque<nxFile> files_;
  std::deque<double> reals_;
  std::deque<unsigned char> flags_;
  std::deque<int> ints_;
  std::deque<nxString> strings_;
};

class PaneShader : public PaneNodeOf<nxShader> {
 public:
  using PaneNodeOf<nxShader>::PaneNodeOf;
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

inline nxBase* NewPaneNode(const PaneClass& c) {
  for (const char* tag : c.tags)
    if (std::string(tag) == "is_shader") return new PaneShader(c);
  return new PaneNodeOf<nxBase>(c);
}

// The built-in classes first, so that every test binary order sees the same classes; the
// stand-ins only fill the names the built-ins leave free.
inline void RegisterClasses() {
  apRegisterBuiltInClasses();
  planettest::RegisterStandIns();  // planet, terrain and shader sets, Compute Terrain
  int render = -1;
  if (!nxClasses.FindClassIdFromClassName(render, nxString("render")))
    nxClasses.AddClass(
        nxString("render"), nxString("render"),
        [] { return static_cast<nxBase*>(new apRenderNode); }, [](nxBase* node) { delete node; },
        nxString());
  for (const PaneClass& c : Classes()) {
    int id = -1;
    if (nxClasses.FindClassIdFromClassName(id, nxString(c.name))) continue;
    nxClasses.AddClass(
        nxString(c.type), nxString(c.name),
        [](const char* name) -> nxBase* {
          if (nxString(name) == nxString("pane_unmakeable_object")) return nullptr;
          for (const PaneClass& k : Classes())
            if (nxString(name) == nxString(k.name)) return NewPaneNode(k);
          return nullptr;
        },
        [](nxBase* node) { delete node; }, nxString(c.name));
  }
}

// The panes' class menus address class indexes below 1000, which the application's few hundred
// classes keep to; this binary's other suites register stand-ins by the hundred, so the pane
// classes go in before any test runs, whatever the order.
class PaneClassesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterClasses(); }
};
inline ::testing::Environment* const kPaneClassesEnvironment =
    ::testing::AddGlobalTestEnvironment(new PaneClassesEnvironment);

inline int ClassIndex(const char* name) {
  int id = -1;
  nxClasses.FindClassIdFromClassName(id, nxString(name));
  return id;
}

// The node-added records the core hub passes on, copied while they exist.
class AddedRecords : public Orvane::OVMessenger {
 public:
  AddedRecords() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    data.push_back(message.GetData());
    if (message.GetMessageID() == kNetworkNodeAddedMessage)
      records.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  // The ids among those of interest, in the order they came.
  std::vector<uint32_t> Only(std::initializer_list<uint32_t> wanted) const {
    std::vector<uint32_t> kept;
    for (uint32_t id : ids)
      if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) kept.push_back(id);
    return kept;
  }
  std::vector<apNetworkNodeAddedRecord> records;
  std::vector<uint32_t> ids;
  std::vector<void*> data;  // of each id, not to be followed once the message is gone
};

// A menu as the platform shows it: each item's id and text; the ids the framework gives
// separators and sub-menus itself (10000 on) read 0.
struct MenuRow {
  uint32_t id;
  std::string text;
  bool operator==(const MenuRow& o) const { return id == o.id && text == o.text; }
};
inline std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
  return out << row.id << " \"" << row.text << "\"";
}
inline std::vector<MenuRow> MenuRows(Orvane::OVMenu* menu) {
  std::vector<MenuRow> rows;
  if (!menu) return rows;
  auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    const uint32_t id = menu->FindIDFromIndex(i);
    const std::string text = imp && i <= imp->texts.size() ? imp->texts[i - 1] : "?";
    rows.push_back({id < 10000 ? id : 0, text});
  }
  return rows;
}

class PaneWorld : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    RegisterClasses();
  }
  nxBase* Make(const char* cls, nxBase* parent = nullptr, const char* name = nullptr) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = (parent ? parent : project)->CreateChild(nxString(cls)); });
    EXPECT_NE(node, nullptr) << cls;
    if (node && name) node->SetName(nxString(name));
    return node;
  }
  static void Link(nxBase* from, const char* param, nxBase* to) {
    ASSERT_TRUE(from->SetParam(param, apLinkText(*from, *to), nxWhoSystem)) << param;
  }
  // Chooses the item on a menu button as the user does; the output is returned.
  static std::string Choose(Orvane::OVMenuPanelButton* button, int id) {
    EXPECT_NE(button, nullptr);
    if (!button) return std::string();
    nxtest::Output out;
    out = nxtest::Capture([&] {
      button->PrepareMenu();
      button->SetMenuValueByID(static_cast<uint32_t>(id), 1);
    });
    return out.out + out.err;
  }

  AddedRecords added;
};

}  // namespace lvpanetest
