// apLayout: one of the main window's sixteen arrangements of its views, one per kind of project
// pane. It remembers the node whose parameters it shows, which docked views it shows and the 3D
// preview's render toggles.
#pragma once

#include <cstdint>

class apApplicationWindow;
class nxBase;

// The nodes the network view visited in a layout; the network view reads and fills it.
struct apNodeHistory {
  int32_t capacity = 128;
  int32_t count = 0;
  nxBase** nodes = nullptr;
};

// What one kind of layout is: its button and pane texts and how it changes the start-up
// defaults. Kinds 11 to 15 have no texts and no pane.
struct apLayoutKind {
  const char* label;        // button text and project-pane title; null for none
  const char* tooltip;      // button and project-pane tooltip; null for none
  const char* buttonImage;  // tool-bar image; null: no image (the demo button shows text)
  bool hasButton;
  bool renderTogglesOff;   // shaders, atmosphere, lighting and path tracing start off
  bool atmosphereOff;      // only the atmosphere toggle starts off
  bool seeViewHidden;      // the docked 3D preview starts hidden
  bool networkViewHidden;  // the network view starts hidden
};

class apLayout {
 public:
  static constexpr unsigned int kCount = 16;
  // Kinds with a project pane and a place in SwitchToLayout.
  static constexpr unsigned int kSwitchableCount = 11;
  static constexpr unsigned int kObjects = 8;
  static constexpr unsigned int kNodeNetwork = 9;

  // The table of the sixteen kinds; kind is the index (out-of-range kinds give kind 15's row).
  static const apLayoutKind& Kind(unsigned int kind);

  apLayout(apApplicationWindow* owner, nxBase* dataNode, unsigned int kind);
  virtual ~apLayout();
  apLayout(const apLayout&) = delete;
  apLayout& operator=(const apLayout&) = delete;

  // The layout became current: Node Network always shows its network view again.
  void Activated();

  unsigned int GetKind() const { return kind_; }
  void SetShownNode(nxBase* node) { shownNode_ = node; }
  nxBase* GetShownNode() const { return shownNode_; }
  apNodeHistory& GetHistory() { return history_; }
  // The node whose network the layout shows: the project for Node Network, none elsewhere.
  nxBase* GetNetworkRoot() const { return kind_ == kNodeNetwork ? dataNode_ : nullptr; }

  bool GetSeeViewShown() const { return seeViewShown_; }
  void SetSeeViewShown(bool shown) { seeViewShown_ = shown; }
  bool GetNetworkViewShown() const { return networkViewShown_; }
  void SetNetworkViewShown(bool shown) { networkViewShown_ = shown; }
  bool GetSeeViewShadersEnabled() const { return shaders_; }
  void SetSeeViewShadersEnabled(bool on) { shaders_ = on; }
  bool GetSeeViewAtmosphereEnabled() const { return atmosphere_; }
  void SetSeeViewAtmosphereEnabled(bool on) { atmosphere_ = on; }
  bool GetSeeViewLightingEnabled() const { return lighting_; }
  void SetSeeViewLightingEnabled(bool on) { lighting_ = on; }
  bool GetSeeViewPathTracingEnabled() const { return pathTracing_; }
  void SetSeeViewPathTracingEnabled(bool on) { pathTracing_ = on; }

 private:
  apApplicationWindow* owner_;
  nxBase* dataNode_;
  unsigned int kind_;
  nxBase* shownNode_ = nullptr;
  apNodeHistory history_;
  bool seeViewShown_;
  bool networkViewShown_;
  bool shaders_ = true;
  bool atmosphere_ = true;
  bool lighting_ = true;
  bool pathTracing_;
};
