// Tests of the readers of GUI description attributes and texts.
#include "orvane/resources/gui_parse_helpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace Orvane::details {
namespace {

TEST(GUIParseHelpers, IntegersBooleansAndCodes) {
  struct IntCase {
    const char* text;
    int32_t value;
  };
  // The last two cases show the cut to 32 bits: 4294967297 is 2^32 + 1, and 2147483648 sets just
  // the sign bit. In "- 1" the blank after the sign stops the digits.
  const IntCase kInts[] = {{"12", 12},    {"  -7", -7},      {"+3", 3},
                           {"12abc", 12}, {"abc", 0},        {"", 0},
                           {"- 1", 0},    {"4294967297", 1}, {"2147483648", INT32_MIN}};
  for (const IntCase& c : kInts) {
    // Names the failing text, since the cases share one expectation line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GUIGetSInt32(c.text), c.value);
  }
  int32_t piece = 0;
  GUIGetSInt32("123456", 2, piece);  // only the given length
  EXPECT_EQ(piece, 12);

  bool flag = false;
  EXPECT_TRUE(GUIGetBool("true", 4, flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(GUIGetBool("false", 5, flag));
  EXPECT_FALSE(flag);
  // Neither refusal is a matter of length, as both texts are below the 20 character limit; case
  // and the extra letter decide.
  EXPECT_FALSE(GUIGetBool("True", 4, flag));
  EXPECT_FALSE(GUIGetBool("truex", 5, flag));

  EXPECT_EQ(GUIGetFourCharCode("orvn"), kOVStandardCommandCode);
  // Characters after the fourth have no influence on the code.
  EXPECT_EQ(GUIGetFourCharCode("orvnXYZ"), kOVStandardCommandCode);
  EXPECT_EQ(GUIGetFourCharCode(""), 0u);

  const char* attributes[] = {"a", "1", "b", "2", nullptr};
  EXPECT_EQ(GUICountAttributes(attributes), 2u);
  EXPECT_EQ(GUICountAttributes(nullptr), 0u);
}

// The XML reader refuses repeated names; read directly, a bounds element naming one twice
// reads the missing one as 0.
TEST(GUIParseHelpers, BoundsRepeatingANameAndFurtherAttributes) {
  OVRect rect;
  const char* bounds[] = {"top", "5", "top", "6", "width", "7", "height", "8", nullptr};
  EXPECT_TRUE(GUIParseBoundsElement(bounds, rect));
  // The second "top" overwrites the first, and bottom is top plus height: 6 + 8 = 14.
  EXPECT_EQ(rect.top, 6);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 14);
  EXPECT_EQ(rect.right, 7);

  const char* more[] = {"top",    "1", "left",  "2", "width", "3",
                        "height", "4", "depth", "5", nullptr};  // further attributes are not read
  EXPECT_TRUE(GUIParseBoundsElement(more, rect));
  // left 2 plus width 3; the fifth pair is beyond the four that are read.
  EXPECT_EQ(rect.right, 5);

  const char* few[] = {"top", "1", "left", "2", "width", "3", nullptr};
  // Nines mark the rectangle so that a write on a failing path would show.
  rect = OVRect{9, 9, 9, 9};
  EXPECT_FALSE(GUIParseBoundsElement(few, rect));
  EXPECT_EQ(rect.top, 9);
  // Enough pairs this time, but the fourth name is unknown, after three values were already read.
  const char* odd[] = {"top", "1", "left", "2", "width", "3", "depth", "4", nullptr};
  EXPECT_FALSE(GUIParseBoundsElement(odd, rect));
  EXPECT_EQ(rect.top, 9);
}

TEST(GUIParseHelpers, SignaturesInEitherOrder) {
  OVSignature a, b;
  const char* keyFirst[] = {"key", "PREF", "id", "3", nullptr};
  const char* idFirst[] = {"id", "3", "key", "PREF", nullptr};
  const char* unknown[] = {"key", "PREF", "number", "3", nullptr};
  EXPECT_TRUE(GUIParseSignatureElement(keyFirst, a));
  EXPECT_TRUE(GUIParseSignatureElement(idFirst, b));
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.number, 3u);
  EXPECT_EQ(b.number, 3u);
  // The known key comes before the unknown name, so this shows that a half-read signature is not
  // handed back.
  OVSignature untouched{1, 2};
  EXPECT_FALSE(GUIParseSignatureElement(unknown, untouched));
  EXPECT_EQ(untouched.code, 1u);
}

}  // namespace
}  // namespace Orvane::details
