// Tests of the processor-count settings and their precedence.
#include "nxlib/foundation/cores.h"

#include <gtest/gtest.h>

namespace {

TEST(Cores, DetectionIsCachedAndReported) {
  bool detected = false;
  const int first = nxDetectedNumCores(detected);
  EXPECT_TRUE(detected);
  EXPECT_GE(first, 1);
  EXPECT_EQ(nxDetectedNumCores(), first);
}

TEST(Cores, FinalOverrideBeatsPreferredBeatsDetected) {
  const int detected = nxDetectedNumCores();
  bool known = false;
  EXPECT_EQ(nxNumCoresToUse(known), detected);
  EXPECT_TRUE(known);

  nxSetPreferredNumCores(true, 4);
  EXPECT_EQ(nxNumCoresToUse(), 4);
  nxSetFinalOverrideNumCores(true, 2);
  known = false;
  EXPECT_EQ(nxNumCoresToUse(known), 2);
  EXPECT_TRUE(known);
  nxSetFinalOverrideNumCores(false, 2);
  EXPECT_EQ(nxNumCoresToUse(), 4);
  nxSetPreferredNumCores(false, 4);
  EXPECT_EQ(nxNumCoresToUse(), detected);

  // Setting a flag again replaces the stored count; nothing bounds it.
  nxSetPreferredNumCores(true, 3);
  nxSetPreferredNumCores(true, 1000);
  EXPECT_EQ(nxNumCoresToUse(), 1000);
  nxSetPreferredNumCores(false, 1);
  EXPECT_EQ(nxNumCoresToUse(), detected);
}

}  // namespace
