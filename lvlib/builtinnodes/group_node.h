// apGroupNode: a container of the node tree that may be one of the project's special groups.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

class apGroupNode : public nxBase {
 public:
  // Values of "special_group".
  enum SpecialGroup : int {
    kNo = 0,
    kObjects,
    kTerrain,
    kShaders,
    kWater,
    kAtmosphere,
    kLighting,
    kCameras,
    kRenderers,
  };

  apGroupNode();
  ~apGroupNode() override;

  bool OnCreate() override { return nxBase::OnCreate(); }
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
  }

  // Below parent: the last matching group among its direct children; the other children's
  // subtrees are searched, in order, only while nothing has been found. Null when none.
  static nxBase* FindSpecialGroup(int kind, nxBase* parent);

  int SpecialGroupKind() const { return specialGroup_; }

 private:
  nxVector guiNodeSize_;
  nxManRgb guiNodeColour_;
  int specialGroup_ = kNo;
  nxIntHint specialGroupHint_;
  unsigned char globalBookmark_ = 0;
};

nxBase* apCreateGroupNode();
void apDestroyGroupNode(nxBase* node);
