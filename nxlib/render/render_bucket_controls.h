// nxRenderBucketControls: the bucket size settings node of a render.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/render/render_gi_settings.h"

// Registers the two bucket parameters of a render with their defaults. On creation the node runs
// the check shared by the settings nodes, which warns if its render node holds another node of the
// same class.
class nxRenderBucketControls : public nxBase {
 public:
  nxRenderBucketControls() {
    Gui(kNxGuiSeparator);
    Param(max_bucket_size, "max_bucket_size", nx2Vector(256, 256));
    Param(allow_auto_reduction, "allow_auto_reduction", 1);
  }
  ~nxRenderBucketControls() override = default;

  bool OnCreate() override {
    nxBase::OnCreate();
    nxWarnIfNotOnlySettingsNodeOfRender(*this);
    return true;
  }
  bool OnFirstCreate() override { return nxBase::OnFirstCreate(); }
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
  }

  nx2Vector max_bucket_size;
  unsigned char allow_auto_reduction = 0;
};
