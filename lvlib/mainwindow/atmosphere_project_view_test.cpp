// Tests of the atmosphere view's parts that need no cloud classes: the height limits it gives
// its container and the labels of a node that is no cloud. The presets and the insertion are
// tested with the node module's classes (plugins/corenodes/clouds).
#include "lvlib/mainwindow/atmosphere_project_view.h"

#include <gtest/gtest.h>

#include "lvlib/undo/undo_test_world.h"
#include "orvane/controls/pane.h"

namespace {

class AtmosphereViewLimits : public lvundotest::UndoWorld {};

TEST_F(AtmosphereViewLimits, HeightsRunFrom100To300UnlessTheMinimumIsLarger) {
  struct Case {
    int minimum;
    int expectedMinimum, expectedMaximum;
  };
  const Case kCases[] = {{0, 100, 300}, {150, 150, 300}, {400, 400, 400}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.minimum);
    Orvane::OVRect bounds{0, 0, 200, 200};
    Orvane::OVPane container(bounds, *window, 0);
    container.SetMinimumHeight(c.minimum);
    apAtmosphereProjectView view(window.get(), project, bounds, &container, window.get());
    view.UpdateList();
    EXPECT_EQ(container.GetMinimumHeight(), c.expectedMinimum);
    EXPECT_EQ(container.GetMaximumHeight(), c.expectedMaximum);
  }
}

TEST_F(AtmosphereViewLimits, ANodeThatIsNoCloudIsNotApplicable) {
  nxBase* node = AddNode();
  const apCloudLayerLabels labels = apCloudLayerLabelsFor(node);
  EXPECT_FALSE(labels.applicable);
  EXPECT_EQ(labels.base, "Cloud base (min): not applicable");
  EXPECT_EQ(labels.top, "Cloud top (max): not applicable");
}

}  // namespace
