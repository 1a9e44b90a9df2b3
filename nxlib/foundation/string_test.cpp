// Tests of nxString: storage policy, operations against std::string, and the free functions.
#include "nxlib/foundation/string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixtures sit on both sides of the 30-byte inline limit: 10 and 24 bytes stay inline, 65 goes
// to the heap, and joining the two inline ones (34 bytes) crosses over.
const char kShort[] = "Short(10)-";
const char kSmall[] = "Small string (24): Topsy";
const char kLong[] = "A text of sixty-five bytes, longer than the inline buffer holds!!";

// Checks text, length, terminator and storage policy in one go, so tests can call it after each
// change. A failed ASSERT here leaves this helper, not the test that called it.
void ExpectSame(const nxString& s, const std::string& reference) {
  ASSERT_NE(s.Str(), nullptr);
  EXPECT_EQ(std::string(s.Str()), reference);
  // The conversion above stops at the first NUL, so a stray NUL inside the text would show up as a
  // length mismatch.
  EXPECT_EQ(s.Length(), reference.size());
  EXPECT_EQ(s.Str()[s.Length()], '\0');
  // The storage kind follows from the length alone: a text cut to 30 bytes or fewer must leave the
  // heap again.
  EXPECT_EQ(s.IsInline(), s.Length() <= 30);
  if (!s.IsInline()) {
    EXPECT_LE(s.Length(), s.Capacity());
    // Limits waste: a heap buffer may be at most twice as long as the text it holds.
    EXPECT_LE(s.Capacity(), 2 * s.Length());
  } else {
    // The inline capacity counts the terminator (30 + 1), while heap capacities count text bytes
    // alone.
    EXPECT_EQ(s.Capacity(), 31u);
  }
}

// Other tests rely on these lengths, for example the total of 89 in the shortening test, so an
// edited fixture fails here first.
TEST(String, TextLengthsOfTheFixturesAreAsNamed) {
  EXPECT_EQ(std::strlen(kShort), 10u);
  EXPECT_EQ(std::strlen(kSmall), 24u);
  EXPECT_EQ(std::strlen(kLong), 65u);
}

TEST(String, DefaultAndNullAreEmptyInline) {
  nxString a;
  nxString b(static_cast<const char*>(nullptr));
  nxString c("text");
  c = static_cast<const char*>(nullptr);
  for (const nxString* s : {&a, &b, &c}) {
    ASSERT_NE(s->Str(), nullptr);
    EXPECT_STREQ(s->Str(), "");
    EXPECT_EQ(s->Length(), 0u);
    EXPECT_EQ(s->Capacity(), 31u);
    EXPECT_TRUE(s->IsInline());
  }
  // Appending null changes nothing, whereas assigning null, as done to c above, empties the
  // string.
  nxString d("x");
  d += static_cast<const char*>(nullptr);
  EXPECT_STREQ(d.Str(), "x");
}

TEST(String, StoragePolicyKeepsShortTextInlineAndReusesHeapWithinTwice) {
  // 30 bytes is the longest text that fits inline; with its terminator it fills 31 bytes.
  nxString s(std::string(30, 'a'));
  EXPECT_TRUE(s.IsInline());
  s = std::string(31, 'b').c_str();
  EXPECT_FALSE(s.IsInline());
  // The same number as the inline capacity, so IsInline is what tells the two states apart.
  EXPECT_EQ(s.Capacity(), 31u);
  s = std::string(20, 'c').c_str();
  EXPECT_TRUE(s.IsInline());
  EXPECT_EQ(s.Capacity(), 31u);

  s = std::string(60, 'd').c_str();
  const char* heap = s.Str();
  // A 60-byte buffer is within twice the new length (2 * 40 = 80), so it is reused; the unchanged
  // pointer below proves that no new one was taken.
  s = std::string(40, 'e').c_str();
  EXPECT_EQ(s.Capacity(), 60u);
  EXPECT_EQ(s.Str(), heap);
  EXPECT_EQ(std::string(s.Str()), std::string(40, 'e'));
  s = std::string(29, 'f').c_str();
  EXPECT_TRUE(s.IsInline());
  // Beyond twice the new length a fresh exact buffer is taken.
  s = std::string(100, 'g').c_str();
  // 100 is more than 2 * 49 = 98, so the old buffer counts as too large and is exchanged for one
  // of exactly 49.
  s = std::string(49, 'h').c_str();
  EXPECT_EQ(s.Capacity(), 49u);
  // Growing past the capacity by appending takes half as much again (or the exact length when
  // that is more), still within twice the length.
  s += "123";
  // The text needs 49 + 3 = 52 bytes; half as much again of 49 is 49 + 24 = 73, which is more, so
  // 73 wins.
  EXPECT_EQ(s.Capacity(), 73u);
  s += std::string(30, 'i').c_str();
  // 52 + 30 = 82 no longer fits in 73, and the next step is 73 + 36 = 109.
  EXPECT_EQ(s.Capacity(), 109u);
  s = std::string(31, 'j').c_str();
  s.Append('k');
  // One byte more than 31 needs 32, but growth takes 31 + 15 = 46.
  EXPECT_EQ(s.Capacity(), 46u);
}

// A long loop of small appends takes few buffers: each byte is copied a bounded number of
// times, not once per append.
TEST(String, AppendLoopsGrowGeometrically) {
  nxString s;
  std::string r;
  const char* buffer = s.Str();
  int buffers = 0;
  for (int i = 0; i < 100000; ++i) {
    s += "ab";
    r += "ab";
    // A changed text pointer is counted as a new buffer; the move from inline storage to the heap
    // counts as the first.
    if (s.Str() != buffer) ++buffers, buffer = s.Str();
    if (!s.IsInline()) {
      ASSERT_LE(s.Capacity(), 2 * s.Length());
    }
  }
  ExpectSame(s, r);
  // Growing by half from about 32 bytes to 200,000 takes some 22 steps, so 30 leaves a little
  // slack. Growth by a fixed amount per append would go far beyond it.
  EXPECT_LE(buffers, 30);
}

TEST(String, AssignAndConcatenateMatchStdString) {
  const std::vector<std::string> texts = {kShort, kSmall, kLong};
  // Every ordered pair of assignments, then every concatenation (self included).
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      SCOPED_TRACE(first + " | " + second);
      nxString s(first.c_str());
      std::string r = first;
      ExpectSame(s, r);
      s = second.c_str();
      r = second;
      ExpectSame(s, r);
      nxString other(first.c_str());
      ExpectSame(s + other, r + first);
      ExpectSame(first.c_str() + s, first + r);
      ExpectSame(s + s, r + r);
      nxString appended = s;
      appended += appended;
      // The appended text lies in the very buffer that may be replaced while growing, so its bytes
      // have to be copied before the old buffer goes away, and its length taken before it changes.
      ExpectSame(appended, r + r);
      appended = s;
      appended += other;
      ExpectSame(appended, r + first);
      // The shortest case is 10 + 10 = 20 bytes plus a 15-byte tail, 35 in all, so the source
      // pointer refers to the inline buffer while the text moves to the heap.
      appended += appended.Str() + 5;  // a tail of its own text
      std::string ref = r + first;
      // substr makes a separate copy first, so the reference does not depend on how std::string
      // treats overlap.
      ref += ref.substr(5);
      ExpectSame(appended, ref);
    }
  }
}

TEST(String, SelfAssignmentLeavesTextUnchanged) {
  for (const char* text : {kShort, kLong}) {
    SCOPED_TRACE(text);
    nxString s(text);
    const nxString& alias = s;
    // Both sides are the same object and the copy assignment runs; releasing the old text before
    // reading the source would lose it.
    s = alias;
    ExpectSame(s, text);
    // This takes the const char* assignment, where comparing object addresses cannot reveal that
    // the source is the string's own text.
    s = s.Str();
    ExpectSame(s, text);
    // Source and destination overlap, shifted by three bytes. The long text shrinks from 65 to 62
    // bytes, which fits the reuse rule, so the copy may run within one buffer.
    s = s.Str() + 3;  // assigning its own tail
    ExpectSame(s, std::string(text).substr(3));
  }
}

TEST(String, ShorteningOneByteAtATimeMatchesStdString) {
  nxString s = nxString(kSmall) + kLong;
  std::string r = std::string(kSmall) + kLong;
  ASSERT_EQ(r.size(), 89u);
  while (s.Length() > 9) {
    SCOPED_TRACE(r.size());
    // SubString returns a temporary, so each step goes through the move assignment. The lengths
    // run from 89 down to 9 and pass the change from heap to inline at 30.
    s = s.SubString(0, static_cast<int>(s.Length()) - 1);
    r.pop_back();
    ExpectSame(s, r);
  }
}

TEST(String, AppendByteCrossesIntoHeapAndKeepsText) {
  nxString s;
  std::string r;
  for (int i = 0; i < 100; ++i) {
    s.Append(static_cast<char>('a' + i % 26));
    r.push_back(static_cast<char>('a' + i % 26));
    // Checking after each byte catches the step from 30 to 31, where the text has to be carried
    // from the inline buffer to the heap.
    ExpectSame(s, r);
  }
}

TEST(String, CopiesAreDeep) {
  nxString a(kLong);
  nxString b(a);
  EXPECT_NE(a.Str(), b.Str());
  b = "changed";
  EXPECT_STREQ(a.Str(), kLong);
  nxString c(kShort);
  nxString d(c);
  // Inline copies need separate storage too: a text pointer copied as it stands would still point
  // into the other object.
  EXPECT_NE(c.Str(), d.Str());
}

TEST(String, StdStringConstructorStopsAtFirstNul) {
  // The explicit length of 5 puts a real NUL inside the std::string; the nxString keeps the two
  // bytes before it and reports length 2.
  ExpectSame(nxString(std::string("ab\0cd", 5)), "ab");
  ExpectSame(nxString(std::string(kLong)), kLong);
}

TEST(String, ReserveZeroFillsRequestedLength) {
  nxString s("old text");
  EXPECT_TRUE(s.Reserve(40));
  // Reserve sets the length at once, so the string counts 40 bytes although it reads as empty C
  // text until the caller fills it.
  EXPECT_EQ(s.Length(), 40u);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(s.Str()[i], '\0');
  char* buffer = s.SetupStorage(5);
  // The sixth byte is the terminator, so the text is complete whatever SetupStorage itself wrote.
  std::memcpy(buffer, "hello", 6);
  EXPECT_STREQ(s.Str(), "hello");
  EXPECT_TRUE(s.IsInline());
}

TEST(String, NumbersFormatAndParse) {
  nxString s;
  EXPECT_STREQ(s.SetInt(42, "%d").Str(), "42");
  EXPECT_STREQ(s.SetInt(7, "%04d").Str(), "0007");
  // 0.125 is exact in binary and lies midway between 0.12 and 0.13; the tie goes to the even
  // digit, hence 0.12.
  EXPECT_STREQ(s.SetDouble(0.125, "%.2f").Str(), "0.12");
  // A double converts with six significant digits, and large values switch to exponent form, as
  // with %g.
  EXPECT_STREQ(nxString(1.0 / 3.0).Str(), "0.333333");
  EXPECT_STREQ(nxString(1e20).Str(), "1e+20");
  // Output beyond 263 bytes is cut, never overflows.
  EXPECT_EQ(s.SetDouble(1.0, "%300.1f").Length(), 263u);

  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading blanks and a sign are accepted, and parsing stops at the first byte that is not a
  // digit. 4294967297 is 2^32 + 1 and gives 1: the low 32 bits are kept, with no clamping.
  const Case kCases[] = {{"", 0},    {"12", 12}, {"  -34x", -34},  {"+5", 5},
                         {"abc", 0}, {"7.9", 7}, {"4294967297", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(nxString(c.text).ToInt32(), c.value);
  }
}

TEST(String, SetMetricChoosesUnitsAndDecimals) {
  struct Case {
    double metres;
    const char* format;
    int digits;  // used when format is the marker below
    const char* expected;
  };
  const char* kDigits = "digits";
  // Without a format two decimals are used, dropped once the scaled value reaches 1000: 1234567 m
  // is 1234.567 km and prints as "1235 km". With a digit count, decimals are what the integer
  // digits leave over: 2.5 km at 4 digits gets 3 decimals. Counts of -1 and 12 both end at nine
  // decimals, and 0 gives none. -3 stays in metres, so the sign does not push it down to
  // millimetres.
  const Case kCases[] = {
      {0.5, nullptr, 0, "500.00 mm"},
      {2500, nullptr, 0, "2.50 km"},
      {1234567, nullptr, 0, "1235 km"},
      {2.5e9, nullptr, 0, "2500 Mm"},
      {999.5, nullptr, 0, "999.50 m"},
      {-3, "%.1f", 0, "-3.0 m"},
      {999.5, kDigits, 3, "1000 m"},
      {3, kDigits, 3, "3.00 m"},
      {3, kDigits, 0, "3 m"},
      {3, kDigits, -1, "3.000000000 m"},
      {2500, kDigits, 4, "2.500 km"},
      {1234567, kDigits, 4, "1235 km"},
      {3, kDigits, 12, "3.000000000 m"},
      {1, nullptr, 0, "1.00 m"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    nxString s;
    // Compares addresses, not text: rows using kDigits hold this same pointer. Other rows, null
    // included, go to the overload taking a format.
    if (c.format == kDigits) {
      s.SetMetric(c.metres, c.digits);
    } else {
      s.SetMetric(c.metres, c.format);
    }
    EXPECT_STREQ(s.Str(), c.expected);
  }
}

TEST(String, FindAndContains) {
  const nxString s("abababa");
  // A start value that no search returns, so the 0 expected after a failed search must have been
  // written by the call.
  int pos = -5;
  // An empty search text counts as not found, unlike std::string::find, which would report
  // position 0.
  EXPECT_FALSE(s.FindLeftmost("", pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(s.FindLeftmost("ba", pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(s.FindLeftmost("x", pos));
  // "aba" occurs at 0, 2 and 4; a scan that skipped past each match would see 0 and 4 and never
  // test the one at 2.
  EXPECT_TRUE(s.FindRightmost("aba", pos));  // overlapping finds count
  EXPECT_EQ(pos, 4);
  pos = 9;
  EXPECT_FALSE(s.FindRightmost("zz", pos));
  EXPECT_EQ(pos, 0);
  EXPECT_FALSE(s.FindRightmost("", pos));
  EXPECT_TRUE(s.Contains("bab"));
  EXPECT_FALSE(s.Contains(""));
  EXPECT_FALSE(s.Contains("abababab"));
}

TEST(String, BeginsAndEndsWithFoldOnlyWhenAsked) {
  EXPECT_TRUE(nxString("ABCdef").BeginsWith("abc", false));
  EXPECT_FALSE(nxString("ABCdef").BeginsWith("abc", true));
  // An empty prefix or suffix never matches, contrary to the usual convention, so callers cannot
  // use one as a wildcard.
  EXPECT_FALSE(nxString("ABCdef").BeginsWith("", false));
  EXPECT_FALSE(nxString("ab").BeginsWith("abc", false));
  EXPECT_TRUE(nxString("x.tif").EndsWith(".TIF", false));
  EXPECT_FALSE(nxString("x.tif").EndsWith(".TIF", true));
  EXPECT_FALSE(nxString("x.tif").EndsWith("", true));
  // Only A to Z fold: bytes above 127 compare exactly.
  EXPECT_FALSE(nxString("\xC4x").BeginsWith("\xE4", false));
}

TEST(String, OrderingOperatorsFollowStrcmp) {
  EXPECT_TRUE(nxString("a") > nxString("a"));
  EXPECT_FALSE(nxString("a") < nxString("a"));
  EXPECT_TRUE(nxString("a") < nxString("b"));
  EXPECT_FALSE(nxString("a") > nxString("b"));
  EXPECT_TRUE(nxString("b") > nxString("a"));
  EXPECT_TRUE(nxString("") < nxString("a"));
  EXPECT_TRUE(nxString("abc") == nxString("abc"));
  EXPECT_TRUE(nxString("abc") != nxString("abd"));
}

TEST(String, DerivedStrings) {
  struct Case {
    nxString got;
    const char* expected;
  };
  // SubString returns what is left when the count runs past the end (60, 10 of 65 bytes gives the
  // last 5) and empty text for a negative start or count. Extension takes everything after the
  // last dot, even across a slash. WithExtension ignores case when it looks for an extension
  // already there. WithFrameNumber fills each pattern in the text; the width includes the sign, so
  // -3 in %09d becomes a minus and eight digits.
  const Case kCases[] = {
      {nxString("MiXed 12").ToUpper(), "MIXED 12"},
      {nxString("MiXed 12").ToLower(), "mixed 12"},
      {nxString(" \t a b \n").TrimLeft(), "a b \n"},
      {nxString(" \t a b \n").TrimRight(), " \t a b"},
      {nxString(" \t a b \n").Trim(), "a b"},
      {nxString(" \t\r\n ").Trim(), ""},
      {nxString("").Trim(), ""},
      {nxString(kLong).SubString(70, 10), ""},
      {nxString(kLong).SubString(-1, 10), ""},
      {nxString(kLong).SubString(0, -1), ""},
      {nxString(kLong).SubString(10, 0), ""},
      {nxString(kLong).SubString(-1, -1), ""},
      {nxString("").SubString(5, 10), ""},
      {nxString(kLong).SubString(65, 3), ""},
      {nxString(kLong).SubString(60, 10), "lds!!"},
      {nxString("Image.TIF").Extension(true, false), "tif"},
      {nxString("Image.TIF").Extension(false, true), ".TIF"},
      {nxString("dir.old/file").Extension(false, false), "old/file"},
      {nxString("noext").Extension(true, true), ""},
      {nxString("a.TIF").WithExtension(".tif"), "a.TIF"},
      {nxString("a").WithExtension(".tif"), "a.tif"},
      {nxString("a").WithExtension(""), "a"},
      {nxString("power_fractal_shader").Humanized(), "Power fractal shader"},
      {nxString("_abc").Humanized(), " abc"},
      {nxString("").Humanized(), ""},
      {nxString("x%d_%03d_%3d").WithFrameNumber(7), "x7_007_  7"},
      {nxString("frame_%04d.exr").WithFrameNumber(12), "frame_0012.exr"},
      {nxString("plain.exr").WithFrameNumber(12), "plain.exr"},
      {nxString("f%09d").WithFrameNumber(-3), "f-00000003"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_STREQ(c.got.Str(), c.expected);
  }
}

TEST(String, DerivedStringsLeaveTheSourceUnchanged) {
  // Declaring the string const does not protect its bytes: textPointer is a plain char*, so a
  // const method could still write through it. This test guards against that.
  const nxString s(" Mixed_Case.TIF ");
  (void)s.ToUpper();
  (void)s.Trim();
  (void)s.Humanized();
  (void)s.Extension(true, true);
  EXPECT_STREQ(s.Str(), " Mixed_Case.TIF ");
}

TEST(String, MakeXmlLegalEscapesInOrder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An ampersand must be escaped before the other characters, or the one in "&lt;" would be
  // escaped again. Existing entities get no special treatment, so "&amp;" grows to "&amp;amp;".
  // Apostrophes stay as they are.
  const Case kCases[] = {
      {"a<b & c\"", "a&lt;b &amp; c&quot;"},
      {"\r\n", "&#xD;&#xA;"},
      {"\t>'", "&#x9;&gt;'"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    nxString s(c.text);
    EXPECT_STREQ(s.MakeXMLLegal().Str(), c.expected);
  }
}

TEST(String, ReplaceScansLeftToRightWithoutRescanning) {
  struct Case {
    const char* source;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // The scan resumes behind each replacement, so "&" to "&amp;" ends although the new text holds
  // the search text. "aaa" with "aa" to "b" gives "ba", because the last "a" has no partner left.
  const Case kCases[] = {
      {"&&&&", "&", "&amp;", "&amp;&amp;&amp;&amp;"},
      {"&A&BB&CCC&", "&", "&amp;", "&amp;A&amp;BB&amp;CCC&amp;"},
      {"/Some/Path/Here", "/", "\\", "\\Some\\Path\\Here"},
      {"\\Some\\Path\\Here", "\\", "/", "/Some/Path/Here"},
      {"somenode_1_1_1_1", "_1_1_1_1", "", "somenode"},
      {"aName.IMAGETYPE.image", "IMAGETYPE", "alpha", "aName.alpha.image"},
      {"aName.tif", ".tif", ".tfw", "aName.tfw"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "x", "y", "abc"},
      {"", "a", "b", ""},
      {"same", "m", "m", "same"},
      {"abc", "", "x", "abc"},
      {"a very long text with a few words to replace: word word", "word", "phrase",
       "a very long text with a few phrases to replace: phrase phrase"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.search);
    // Three arguments select the nxString version, which returns a new string; the four-argument
    // one edits a char buffer.
    EXPECT_STREQ(nxStringReplace(c.source, c.search, c.replacement).Str(), c.expected);
    nxString s(c.source);
    EXPECT_STREQ(s.ReplaceInPlace(c.search, c.replacement, -1).Str(), c.expected);
  }
}

TEST(String, BufferReplaceRepeatsUntilNoOccurrenceIsLeft) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // In the "aaaa" row the text shrinks to "aaa", "aa" and then "a"; the nxString version would
  // stop at "aa".
  const Case kCases[] = {
      {"/Some/Path/Here", "/", "\\", "\\Some\\Path\\Here"},
      {"somenode_1_1_1_1", "_1_1_1_1", "", "somenode"},
      {"aName.tif", ".tif", ".tfw", "aName.tfw"},
      // Every search starts at the front again, so text made by a replacement is searched too.
      {"aaaa", "aa", "a", "a"},
      {"abc", "x", "y", "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    const char* end = nxStringReplace(buffer, c.search, c.replacement, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end, buffer + std::strlen(c.expected));
    // Size 0 sizes the work buffer from the texts.
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    // Size 0 also lifts the limit on the result, so the caller must know that the buffer is large
    // enough.
    nxStringReplace(buffer, c.search, c.replacement, 0);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(String, BufferReplaceReturnsStartWhenNothingCanBeDone) {
  char buffer[32] = "abcabc";
  EXPECT_EQ(nxStringReplace(buffer, "b", "b", 32), buffer);
  // A replacement holding the search text would never end: the text stays as it is.
  EXPECT_EQ(nxStringReplace(buffer, "b", "bb", 32), buffer);
  EXPECT_STREQ(buffer, "abcabc");
  EXPECT_EQ(nxStringReplace(buffer, "", "x", 32), buffer);
  char empty[4] = "";
  EXPECT_EQ(nxStringReplace(empty, "a", "b", 4), empty);
}

TEST(String, BufferReplaceNeverWritesPastTheGivenSize) {
  // Room for 6 bytes, inside a larger guarded array.
  char storage[16];
  std::memset(storage, '#', sizeof storage);
  std::memcpy(storage, "xaay", 5);
  // "xaay" takes 5 bytes with its NUL, and each replacement adds one. The first reaches the limit
  // of 6, so the second is refused and null comes back with a valid, partly replaced text.
  EXPECT_EQ(nxStringReplace(storage, "a", "AA", 6), nullptr);
  // One replacement fitted ("xAAay" and its NUL); the next would need 7 bytes.
  EXPECT_STREQ(storage, "xAAay");
  // Bytes 6 onwards lie outside the given size and must still hold the guard character.
  for (size_t i = 6; i < sizeof storage; ++i) EXPECT_EQ(storage[i], '#') << i;

  std::memcpy(storage, "xaay", 5);
  // Two replacements give six letters and a NUL, exactly the 7 bytes allowed, so a full buffer
  // still counts as fitting.
  EXPECT_EQ(nxStringReplace(storage, "a", "AB", 7), storage + 6);
  EXPECT_STREQ(storage, "xABABy");
}

TEST(String, BufferReplaceGrowingTextBeyondTheFirstEstimate) {
  // The text grows far past its first length; the saved tail must still fit its work space.
  std::vector<char> buffer(4096, '\0');
  std::string text(200, 'a');
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  // 200 letters become 200 * 9 = 1800 bytes, well within the 4096 supplied. The replacement holds
  // no "a", so the repeated search comes to an end.
  nxStringReplace(buffer.data(), "a", "bcdefghij", 0);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "bcdefghij";
  EXPECT_EQ(std::string(buffer.data()), expected);
}

TEST(String, TokeniseSplitsOnTheFirstSeparatorByte) {
  struct Case {
    const char* text;
    const char* separator;
    unsigned char trim;
    std::vector<std::string> expected;
  };
  // A separator ends a piece, so a trailing one adds no empty piece: ",,,," gives four pieces, not
  // five. A leading one does give an empty first piece, and an empty separator gives no pieces at
  // all, even for text.
  const Case kCases[] = {
      {"an,easy,one,to,start", ",", 0, {"an", "easy", "one", "to", "start"}},
      {" some ,\tspace\t,this\t,\ttime,around",
       ",",
       0,
       {" some ", "\tspace\t", "this\t", "\ttime", "around"}},
      {" stripped ,\tspace\t,this    ,\ttime,around",
       ",",
       1,
       {"stripped", "space", "this", "time", "around"}},
      {" a , b ", ",", 2, {" a ", " b "}},  // only exactly 1 trims
      {",,,,", ",", 0, {"", "", "", ""}},
      {"no,last,one,", ",", 0, {"no", "last", "one"}},
      {",no,first,one", ",", 0, {"", "no", "first", "one"}},
      {"", ",", 0, {}},
      {"no,token", "", 0, {}},
      {"a;b,c", ";,", 0, {"a", "b,c"}},
      {"single", ",", 0, {"single"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::vector<nxString> pieces = nxStringTokenise(c.text, c.separator, c.trim);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(pieces.size(), c.expected.size());
    for (size_t i = 0; i < pieces.size(); ++i)
      EXPECT_EQ(std::string(pieces[i].Str()), c.expected[i]);
  }
}

TEST(String, ExtractFileNameAndExtension) {
  struct Case {
    const char* input;
    const char* base;
    const char* extension;
  };
  // The last dot splits the name and belongs to neither part, so "aaa..bbb" keeps its first dot in
  // the base.
  const Case kCases[] = {
      {"aaa.bbb", "aaa", "bbb"},
      {"aaa", "aaa", ""},
      {".bbb", "", "bbb"},
      {"aaa.bbb.ccc", "aaa.bbb", "ccc"},
      {"aaa..bbb", "aaa.", "bbb"},
      {".", "", ""},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    // Both outputs start empty because a name without a dot leaves the extension untouched; the
    // "aaa" row would otherwise show old text.
    nxString base(""), extension("");
    nxExtractFileNameAndExtension(c.input, base, extension);
    EXPECT_STREQ(base.Str(), c.base);
    EXPECT_STREQ(extension.Str(), c.extension);
  }
  // Outputs that are not to be touched keep their old text.
  nxString base("old"), extension("old");
  nxExtractFileNameAndExtension("noext", base, extension);
  EXPECT_STREQ(base.Str(), "noext");
  EXPECT_STREQ(extension.Str(), "old");
  nxExtractFileNameAndExtension("", base, extension);
  EXPECT_STREQ(base.Str(), "noext");
}

TEST(String, ExtractFilePathAndName) {
  struct Case {
    const char* input;
    const char* path;
    const char* name;
  };
  // The split falls after the last slash or backslash, whichever comes later, and that separator
  // stays with the path, so path and name joined give the input back.
  const Case kCases[] = {
      {"/a/b/c.tif", "/a/b/", "c.tif"},
      {"C:\\dir\\", "C:\\dir\\", ""},
      {"c.tif", "", "c.tif"},
      {"a\\b/c", "a\\b/", "c"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    // The old text shows that an empty part is really written: "c.tif" clears the path, unlike the
    // extension of a name without a dot.
    nxString path("old"), name("old");
    nxExtractFilePathAndName(c.input, path, name);
    EXPECT_STREQ(path.Str(), c.path);
    EXPECT_STREQ(name.Str(), c.name);
  }
  nxString path("keep"), name("keep");
  // Empty input returns without touching either output, so callers must not read them as cleared.
  nxExtractFilePathAndName("", path, name);
  EXPECT_STREQ(path.Str(), "keep");
  EXPECT_STREQ(name.Str(), "keep");
}

TEST(String, SelfChecksAllPassAndPrintResultLines) {
  testing::internal::CaptureStdout();
  const bool ok = nxRunStringTests();
  // Ends the capture before the first check, so that failure messages reach the real output.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok);
  EXPECT_NE(out.find("Creation tests started\n"), std::string::npos);
  EXPECT_NE(out.find("Creation tests ended\n"), std::string::npos);
  EXPECT_NE(out.find("Passed: "), std::string::npos);
  EXPECT_EQ(out.find("FAILED: "), std::string::npos) << out;
}

}  // namespace

TEST(String, MoveTakesTheTextAndLeavesTheSourceEmpty) {
  struct Case {
    const char* text;
  };
  // The third row is exactly 30 bytes, the longest inline text; the fourth is the one that owns a
  // heap buffer.
  const Case kCases[] = {{""},
                         {"short"},
                         {"exactly thirty bytes of text.."},
                         {"a text longer than the thirty inline bytes"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    nxString source(c.text);
    const bool wasInline = source.IsInline();
    // Read before the move, since the source is reset by it. For inline text this points into the
    // source object, so the pointers are compared just for the heap row.
    const char* heap = source.Str();
    nxString moved(std::move(source));
    EXPECT_STREQ(moved.Str(), c.text);
    EXPECT_EQ(moved.Length(), std::strlen(c.text));
    EXPECT_EQ(moved.IsInline(), wasInline);
    if (!wasInline) {
      EXPECT_EQ(moved.Str(), heap);
    }  // the buffer itself moved
    // Reading a moved-from string is allowed here: the class promises an empty text, not merely
    // some valid state.
    EXPECT_STREQ(source.Str(), "");
    EXPECT_EQ(source.Length(), 0u);

    // The target already owns a heap buffer, so the move assignment has to deal with that one as
    // well as take over the new text.
    nxString target("a previous long text that lived on the heap");
    target = std::move(moved);
    EXPECT_STREQ(target.Str(), c.text);
    EXPECT_STREQ(moved.Str(), "");
    // The emptied object must be back in its inline state with a valid text pointer, or this
    // assignment would write through the pointer it gave away.
    moved = "reusable after the move";
    EXPECT_STREQ(moved.Str(), "reusable after the move");
  }
}
