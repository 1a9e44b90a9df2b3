// SkyPaintMerge: combines two paint inputs into one, so that a cloud layer can take paint from
// two sky paint nodes.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "plugins/corenodes/planet/sky_paint_base.h"

class SkyPaintMerge : public SkyPaintBase {
 public:
  SkyPaintMerge();
  ~SkyPaintMerge() override;

  // The node "input_node" links to, chains followed.
  nxBase* InputPaint() override;
  // The main input clamped to 1, screen-blended with "input_2".
  nxFCol LookupViewpoint(const nxShadingInterface& si, int viewpoint,
                         const nxVector& direction) override;
  // Both inputs' lists merged in place: it never shrinks, and "input_2" wins where both hold a
  // valid viewpoint at one index.
  const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() override;

  bool SetParamFromString(const char* name, const nxString& value, nxBase* who) override;
  using SkyPaintBase::SetParamFromString;

  nxSkyPaintLink inputNode;
  nxSkyPaintLink input2;

 private:
  SkyPaintBase* SecondInput() const;

  std::vector<std::pair<nxVector, bool>> merged_;
};

nxBase* SkyPaintMerge_create();
void SkyPaintMerge_destroy(nxBase* node);
