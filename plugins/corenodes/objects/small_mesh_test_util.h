// Test helpers of the small mesh generators: a generator made through the class pool under a
// project root, and one generation into a fresh scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/scene/scene.h"

namespace smallmesh {

// The parameter names and layout entries ("#n") from first to two past last.
inline std::vector<std::string> ParamsFrom(const nxBase& node, const char* first,
                                           const char* last) {
  int from = 0, to = 0;
  EXPECT_TRUE(node.FindParam(from, first));
  EXPECT_TRUE(node.FindParam(to, last));
  std::vector<std::string> names;
  for (int i = from; i <= to + 2 && i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    names.push_back(type >= kNxParamGuiLayout ? "#" + std::to_string(type - kNxParamGuiLayout)
                                              : std::string(node.ParamName(i).Str()));
  }
  return names;
}

// Generate into a fresh scene with one material; *ok receives Generate's result and *material
// the material's index.
template <class T>
std::unique_ptr<nxScene> Generate(T& node, bool* ok = nullptr, uint32_t* material = nullptr) {
  auto scene = std::make_unique<nxScene>();
  scene->Init();
  const uint32_t added = scene->AddMaterial(nxMaterial());
  bool result = false;
  nxtest::Capture([&] { result = node.Generate(*scene, added, 0); });
  if (ok) *ok = result;
  if (material) *material = added;
  return scene;
}

}  // namespace smallmesh
