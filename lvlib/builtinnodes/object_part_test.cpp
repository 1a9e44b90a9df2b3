// Tests of the object part node: its parameters and the rule that keeps the last part of a name.
#include "lvlib/builtinnodes/object_part.h"

#include <gtest/gtest.h>

#include "lvlib/builtinnodes/object_test_util.h"

namespace {

using objtest::MakeNode;

TEST(ObjectPart, LastPartOfANameCannotBeDeleted) {
  nxBase root;
  auto* a = MakeNode<apObjectPart>("object_part", &root);
  auto* other = MakeNode<apObjectPart>("object_part", &root);
  a->SetParam("part", nxString("Wood"), nullptr);
  other->SetParam("part", nxString("Metal"), nullptr);
  // Each name occurs once under the root, so neither part may go, although the parent has two
  // object parts: the names count, not the number of parts.
  EXPECT_FALSE(a->CanUserDestroy());
  EXPECT_FALSE(other->CanUserDestroy());
  auto* b = MakeNode<apObjectPart>("object_part", &root);
  b->SetParam("part", nxString("Wood"), nullptr);
  // The second Wood frees both Wood parts, the older one included, while Metal is still alone.
  EXPECT_TRUE(a->CanUserDestroy());
  EXPECT_TRUE(b->CanUserDestroy());
  EXPECT_FALSE(other->CanUserDestroy());
}

TEST(ObjectPart, DefaultsAndStaticPartName) {
  nxBase root;
  auto* part = MakeNode<apObjectPart>("object_part", &root);
  nxString name;
  part->GetParam("part", name, nullptr);
  EXPECT_EQ(name, nxString("None"));
  int index = 0;
  ASSERT_TRUE(part->FindParam(index, "part"));
  // The name is shown as static text but must still be saved, since it ties the node to its part.
  EXPECT_TRUE(part->IsParamStaticText(index));
  EXPECT_TRUE(part->GetParamShouldBeSaved(index));
  ASSERT_TRUE(part->FindParam(index, "shader"));
}

}  // namespace
