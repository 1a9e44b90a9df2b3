// Tests of the coordinate and colour clipboard helpers, on a clipboard that keeps what was
// synchronised (text and blocks) as a system clipboard would.
#include "lvlib/app/value_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nxlib/nodes/base.h"
#include "orvane/input/clipboard.h"
#include "orvane/testing/recording_platform.h"

namespace {

// Replaces the recording platform's clipboard with one that can be read back. A synchronisation
// moves what was added to the clipboard into fields of the platform, and later reads are answered
// from those fields. The tests can therefore check the text and the block sizes directly, then
// paste through the ordinary helpers. VectorNode supplies typed parameters for the copy that
// starts from a node.
class KeepingClipboardPlatform : public Orvane::recording::RecordingPlatform {
 public:
  // The call stands in this constructor's body because a virtual call made from a base constructor
  // would not reach the CreateClipboardImp override below.
  KeepingClipboardPlatform() { Orvane::OVClipboard::Instance()->CreateImplementation(); }
  Orvane::details::OVClipboardImp* CreateClipboardImp(Orvane::OVClipboard* c) override {
    return new Imp(this, c);
  }
  std::string text;
  bool holdsText = false;

 private:
  class Imp : public Orvane::details::OVClipboardImp {
   public:
    Imp(KeepingClipboardPlatform* p, Orvane::OVClipboard* owner) : OVClipboardImp(owner), p_(p) {}
    bool Synchronise() override {
      // The count goes up on each synchronisation, even one with equal content, so an unchanged
      // count shows that nothing was written.
      ++p_->clipboardSynchronisations;
      // Text and block are both replaced, so nothing of an earlier copy remains beside a newer
      // one.
      p_->holdsText = HasAddedText();
      p_->text = GetAddedText();
      p_->clipboardHolds = HasAddedData();
      p_->clipboard = GetAddedData();
      return true;
    }
    bool DoYouHaveText() override { return p_->holdsText; }
    bool GetText(std::string& t) override {
      t = p_->text;
      return p_->holdsText;
    }
    bool GetCustomData(Orvane::details::OVDragData& data) override {
      if (!p_->clipboardHolds) return false;
      // Reached only when a block is held; otherwise the caller's data stays as it was.
      data = p_->clipboard;
      return true;
    }

   private:
    KeepingClipboardPlatform* p_;
  };
};

class ValueClipboard : public ::testing::Test {
 protected:
  // Puts a block of its own on the clipboard, as another copy would.
  void Put(uint32_t type, const void* bytes, uint32_t size) {
    Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
    clipboard->AddCustomData(type, bytes, size);
    // The added block reaches the platform's fields only here.
    clipboard->Synchronise();
  }
  KeepingClipboardPlatform platform;
};

TEST_F(ValueClipboard, ColourGoesAsTextAndTwelveBytesAndComesBack) {
  EXPECT_FALSE(apColourOnClipboard());
  apCopyColour(nxFCol(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(platform.text, "rgb: 1, 0.5, 0.25");
  // Three floats of 4 bytes each make 12.
  EXPECT_EQ(platform.clipboard.GetDataSize(kLV2ColourClipType), 12u);
  EXPECT_TRUE(apColourOnClipboard());
  EXPECT_FALSE(apCoordinatesOnClipboard());
  nxFCol pasted;
  ASSERT_TRUE(apPasteColour(pasted));
  EXPECT_EQ(pasted.r, 1.0f);
  EXPECT_EQ(pasted.g, 0.5f);
  EXPECT_EQ(pasted.b, 0.25f);
  // Colours do not paste as coordinates.
  nxVector v(7, 8, 9);
  EXPECT_FALSE(apPasteCoordinates(v));
  EXPECT_EQ(v.x, 7.0);
}

TEST_F(ValueClipboard, CoordinatesGoAsTextAndTwentyFourBytesAndComeBack) {
  apCopyCoordinates(nxVector(1.5, -2.0, 1234567.0));
  // The text keeps six significant digits, yet z comes back below as exactly 1234567, so pasting
  // reads the block of doubles and not the text.
  EXPECT_EQ(platform.text, "xyz: 1.5, -2, 1.23457e+06");
  EXPECT_EQ(platform.clipboard.GetDataSize(kLV2CoordinatesClipType), 24u);
  nxVector v;
  ASSERT_TRUE(apPasteCoordinates(v));
  EXPECT_EQ(v.x, 1.5);
  EXPECT_EQ(v.y, -2.0);
  EXPECT_EQ(v.z, 1234567.0);
}

TEST_F(ValueClipboard, BlocksOfTheWrongSizeDoNotPaste) {
  // Two doubles are 16 bytes where 24 are needed. The query still says yes because the type
  // matches; the paste refuses and leaves v alone.
  const double two[2] = {1.0, 2.0};
  Put(kLV2CoordinatesClipType, two, sizeof(two));
  EXPECT_TRUE(apCoordinatesOnClipboard());
  nxVector v(7, 8, 9);
  EXPECT_FALSE(apPasteCoordinates(v));
  EXPECT_EQ(v.x, 7.0);
  EXPECT_EQ(v.z, 9.0);

  // Now the block is too large, 16 bytes instead of 12: the size has to match exactly, not just
  // suffice.
  const float four[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  Put(kLV2ColourClipType, four, sizeof(four));
  EXPECT_TRUE(apColourOnClipboard());
  nxFCol c(0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(apPasteColour(c));
  EXPECT_EQ(c.r, 0.5f);
}

class VectorNode : public nxBase {
 public:
  VectorNode() {
    Param(position, "position", nxVector(1, 2, 3));
    Param(offset, "offset", nx2Vector(3, 4));
    Param(count, "count", 5);
  }
  nxVector position;
  nx2Vector offset;
  int count = 0;
};

TEST_F(ValueClipboard, ParameterCoordinatesSpreadATwoVectorOverXAndZ) {
  VectorNode node;
  int index = -1;
  ASSERT_TRUE(node.FindParam(index, "offset"));
  apCopyParamCoordinates(&node, static_cast<unsigned int>(index));
  // The second component of (3, 4) lands in z, and y is filled with 0.
  EXPECT_EQ(platform.text, "xyz: 3, 0, 4");
  nxVector v;
  ASSERT_TRUE(apPasteCoordinates(v));
  EXPECT_EQ(v.x, 3.0);
  EXPECT_EQ(v.y, 0.0);
  EXPECT_EQ(v.z, 4.0);

  ASSERT_TRUE(node.FindParam(index, "position"));
  apCopyParamCoordinates(&node, static_cast<unsigned int>(index));
  EXPECT_EQ(platform.text, "xyz: 1, 2, 3");

  // Another type, or no node: the clipboard is not touched.
  const int synchronised = platform.clipboardSynchronisations;
  ASSERT_TRUE(node.FindParam(index, "count"));
  apCopyParamCoordinates(&node, static_cast<unsigned int>(index));
  apCopyParamCoordinates(nullptr, 0);
  EXPECT_EQ(platform.clipboardSynchronisations, synchronised);
  EXPECT_EQ(platform.text, "xyz: 1, 2, 3");
}

}  // namespace
