// apPreviewDisplayOptions: the display-mode and preview-colour parameters of a previewed node.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_report.h"

class nxBase;

// A member of its node, which declares the parameters on itself (DeclareParams), forwards every
// parameter change (HandleParamChanged) and asks the Should... tests while drawing. Main thread.
class apPreviewDisplayOptions : public nxParamReport {
 public:
  static const char* const ms_displayModeParam;
  static const char* const ms_mainHiddenParam;
  static const char* const ms_mainBoundingBoxParam;
  static const char* const ms_mainWireframeParam;
  static const char* const ms_WFBoundingBoxParam;
  static const char* const ms_mainSmoothShadedParam;
  static const char* const ms_mainTexturedParam;
  static const char* const ms_usePreviewColourParam;
  static const char* const ms_previewColourParam;
  static const nxManRgb ms_defaultPreviewColour;
  // Set while an object preview image is rendered: everything then draws textured.
  static bool ms_renderingObjectPreview;

  apPreviewDisplayOptions();
  ~apPreviewDisplayOptions();

  void DeclareParams(nxBase* node);
  virtual void HandleParamChanged(nxBase* node, int index, nxBase* changer);
  bool IsThisYourParam(int index) const;
  static bool IsThisYourParamByName(const nxString& name);
  void SetParamGuiEnabled(bool enabled);

  // viewMode: the object display mode of the view being drawn.
  bool ShouldShowBoundingBox(const int& viewMode) const;
  bool ShouldShowWireframe(const int& viewMode) const;
  bool ShouldShowSmoothShaded(const int& viewMode) const;
  bool ShouldShowTextured(const int& viewMode) const;

  static void SetRenderingObjectPreview(const unsigned char& on) {
    ms_renderingObjectPreview = on != 0;
  }
  nxManRgb GetPreviewColour() const;
  void AssignNextPreviewColour();
  void SetupDisplayMode(nxBase* node);

  int DisplayMode() const { return m_displayMode; }
  static const std::vector<nxManRgb>& PresetColours();
  // A diagnostic: the palette as an HTML table, rows of 13, in "Preview colours <time>.html" in
  // the home folder. Writes nothing when the folder or the file cannot be had.
  static void DumpColourPresets();

 private:
  static void SetupColourPresets();

  static std::vector<nxManRgb> ms_presetColours;
  static bool ms_presetColoursInited;
  static uint64_t ms_presetColourRunningIndex;

  int m_displayMode = 1;
  nxIntHint m_displayModeHint;
  unsigned char m_mainHidden = 0;
  unsigned char m_mainBoundingBox = 1;
  unsigned char m_mainWireframe = 0;
  unsigned char m_mainSmoothShaded = 0;
  unsigned char m_mainTextured = 0;
  unsigned char m_wfBoundingBox = 0;
  unsigned char m_usePreviewColour = 0;
  nxManRgb m_previewColour;
  nxFColHint m_previewColourHint;
  nxBase* m_node = nullptr;  // not owned
  bool m_inParamChange = false;
};
