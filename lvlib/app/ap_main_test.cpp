// Tests of the built-in class table that start-up registers.
#include "lvlib/app/ap_main.h"

#include <gtest/gtest.h>

#include <string>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"

namespace {

TEST(BuiltInClasses, EveryRowIsCreatableByItsNameAfterRegistration) {
  apRegisterBuiltInClasses();
  for (const apBuiltInClass& row : apBuiltInClasses()) {
    SCOPED_TRACE(row.className);
    int classId = -1;
    ASSERT_TRUE(nxFindClassIdFromClassName(classId, row.className));
    nxBase* node = nxCreateObject(row.className, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->RegisteredClassName().Str()), row.className);
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

TEST(BuiltInClasses, RowsKeepTheRegistrationOrder) {
  // The order is the class-index order that projects and plug-ins see.
  const char* const kOrder[] = {"group",
                                "null",
                                "camera",
                                "render",
                                "render_bucket_controls",
                                "render_developer_controls",
                                "render_GI_settings",
                                "render_element",
                                "render_layer",
                                "render_pixel_sampler",
                                "render_subdiv_settings",
                                "object_part",
                                "heightfield_load",
                                "geog_heightfield_load",
                                "lwo_reader",
                                "obj_reader",
                                "plane",
                                "card",
                                "disc",
                                "sphere",
                                "spotlight",
                                "sunlight",
                                "light_source",
                                "enviro_light",
                                "painted_shader",
                                "parts_shader",
                                "populator_v4",
                                "populator_v4_cache_settings"};
  const auto& rows = apBuiltInClasses();
  ASSERT_EQ(rows.size(), std::size(kOrder));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i].className, kOrder[i]) << i;
}

}  // namespace
