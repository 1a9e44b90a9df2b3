// Tests of the XML writers' exact bytes, the blob encoding and its refusal of damaged text.
#include "nxlib/foundation/xml.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nxlib/foundation/base64.h"

namespace {

// Captures what a writer puts into a stream.
template <typename Fn>
std::string Captured(Fn write) {
  // The writers take a FILE*, so the test needs a real one. tmpfile opens in binary update mode,
  // which leaves line feeds as they are, and the file disappears when it is closed.
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  write(f);
  std::fflush(f);
  // The file began empty, so the position after writing is the number of bytes written. The rewind
  // that follows is also required by C between writing to an update stream and reading from it.
  std::string out(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(&out[0], 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

// The list is a vector, so the attributes are expected in this order in the output.
const nxXMLAttributeList kNodeAttributes = {{"name", "a"}, {"x", "1"}};

TEST(XMLWriter, ElementStartWritesTheExactBytes) {
  struct Case {
    const char* label;
    nxXMLAttributeList attributes;
    // The rows use 2 and 7 besides 0 and 1: own_lines must be exactly 1 to take effect, while a
    // self_closing of 7 counts as set.
    unsigned char own_lines, self_closing;
    const char* expected;
  };
  const Case kCases[] = {
      {"own lines", kNodeAttributes, 1, 0, "<node\n\tname = \"a\"\n\tx = \"1\"\n\t>"},
      {"one line", kNodeAttributes, 0, 0, "<node name = \"a\" x = \"1\"\t>"},
      {"self-closing", kNodeAttributes, 0, 1, "<node name = \"a\" x = \"1\" />\n"},
      {"own lines self-closing", kNodeAttributes, 1, 7,
       "<node\n\tname = \"a\"\n\tx = \"1\"\n />\n"},
      {"no attributes", {}, 0, 0, "<node\t>"},
      {"flag 2 is not own lines", kNodeAttributes, 2, 0, "<node name = \"a\" x = \"1\"\t>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Each row goes through both the stream form and the string form, which must give the same
    // bytes.
    EXPECT_EQ(Captured([&](FILE* f) {
                nxXMLVex::WriteElementStart(f, "node", c.attributes, c.own_lines, c.self_closing);
              }),
              c.expected);
    EXPECT_STREQ(nxXMLVex::ElementStart("node", c.attributes, c.own_lines, c.self_closing).Str(),
                 c.expected);
  }
}

TEST(XMLWriter, EndsAttributesAndNumbersAreExact) {
  EXPECT_EQ(Captured([](FILE* f) { nxXMLVex::WriteElementEnd(f, "node"); }), "</node>\n");
  EXPECT_STREQ(nxXMLVex::ElementEnd("node").Str(), "</node>\n");
  EXPECT_STREQ(nxXMLVex::ElementStart("node").Str(), "<node>");
  EXPECT_EQ(Captured([](FILE* f) { nxXMLVex::WriteAttribute(f, "v", nxString("x"), 1); }),
            "\n\tv = \"x\"");
  EXPECT_STREQ(nxXMLVex::Attribute("v", "x", 0).Str(), " v = \"x\"");
  EXPECT_EQ(Captured([](FILE* f) { nxXMLVex::WriteAttribute(f, "d", 0.1, 0); }), " d = \"0.1\"");
  // Seven digits are cut to six and the notation switches to an exponent, so this row pins the
  // precision of the number format.
  EXPECT_EQ(Captured([](FILE* f) { nxXMLVex::WriteAttribute(f, "d", 1234567.0, 0); }),
            " d = \"1.23457e+06\"");
  EXPECT_EQ(Captured([](FILE* f) { nxXMLVex::WriteAttribute(f, "d", -2.5, 1); }),
            "\n\td = \"-2.5\"");
}

TEST(XMLWriter, EscapesValuesButNotNames) {
  // Three markup characters and two kinds of white space. Tab and line feed must come out as
  // character references, because an XML parser turns the raw characters inside an attribute value
  // into spaces.
  const nxString value("<&\"\t\n");
  EXPECT_STREQ(nxXMLVex::Attribute("a<b", value, 0).Str(), " a<b = \"&lt;&amp;&quot;&#x9;&#xA;\"");
  EXPECT_EQ(Captured([&](FILE* f) { nxXMLVex::WriteAttribute(f, "v", value, 0); }),
            " v = \"&lt;&amp;&quot;&#x9;&#xA;\"");
  EXPECT_EQ(value, nxString("<&\"\t\n"));  // the caller's value is left alone
}

TEST(XMLWriter, NullStreamOrNameWritesNothing) {
  // With a null stream there is nothing to inspect; these four calls pass by returning.
  nxXMLVex::WriteElementStart(nullptr, "node", kNodeAttributes, 1, 0);
  nxXMLVex::WriteElementEnd(nullptr, "node");
  nxXMLVex::WriteAttribute(nullptr, "v", nxString("x"), 0);
  nxXMLVex::WriteAttribute(nullptr, "v", 1.0, 0);
  // Here the stream is valid and only the name is null, so an empty capture shows that not even
  // the leading space or line break was written.
  EXPECT_EQ(Captured([](FILE* f) {
              nxXMLVex::WriteAttribute(f, nullptr, nxString("x"), 0);
              nxXMLVex::WriteAttribute(f, nullptr, 2.0, 1);
            }),
            "");
}

// Repeatable pseudo-random bytes that hardly compress. The multiplication wraps modulo 2^32, which
// is defined for unsigned types, and the top byte is used because the low bits of such a generator
// repeat after short periods.
std::vector<unsigned char> Bytes(size_t n, uint32_t seed) {
  std::vector<unsigned char> b(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    b[i] = static_cast<unsigned char>(seed >> 24);
  }
  return b;
}

// Checks that the text decodes before handing back the raw blob, so a test that goes on to alter
// bytes starts from valid input.
std::vector<unsigned char> Unbase64(const nxString& text) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(nxBase64Decode(text.Str(), text.Length(), bytes));
  return bytes;
}

nxString Base64(const std::vector<unsigned char>& bytes) {
  return nxBase64Encode(bytes.data(), bytes.size());
}

// A blob of `data` whose size field says `stored`.
nxString BlobWithSize(const std::vector<unsigned char>& data, uint64_t stored) {
  std::vector<unsigned char> blob(8);
  std::memcpy(blob.data(), &stored, 8);
  // compress2 reads room as the capacity and overwrites it with the stream's length, so only the
  // bytes in use are appended below. The stream itself stays intact, and a refusal can only come
  // from the size field.
  uLongf room = compressBound(data.size());
  std::vector<unsigned char> z(room);
  EXPECT_EQ(compress2(z.data(), &room, data.data(), data.size(), 9), Z_OK);
  blob.insert(blob.end(), z.begin(), z.begin() + room);
  return Base64(blob);
}

TEST(Blob, RoundTripsKeepBytesAndSizeWithANulBehind) {
  // The sizes cover tiny inputs, where zlib's bound exceeds the encoder's own formula, up to a
  // quarter of a million bytes. At level 0 the stream is longer than the data, which tests the
  // room given to it.
  for (size_t n : {size_t{1}, size_t{3}, size_t{31}, size_t{100}, size_t{4096}, size_t{250000}}) {
    for (int level : {0, 4, 9}) {
      SCOPED_TRACE(testing::Message() << n << " bytes, level " << level);
      std::vector<unsigned char> data = Bytes(n, static_cast<uint32_t>(n));
      const nxString text = nxXML::EncodeBlobForXML(data.data(), n, level);
      ASSERT_GT(text.Length(), 0u);
      nxDataBlock block;
      size_t size = 0;
      ASSERT_TRUE(nxXML::DecodeBlobForXML(text.Str(), block, size));
      // A wrong size must stop the test here, since the comparison below reads n bytes from the
      // block.
      ASSERT_EQ(size, n);
      EXPECT_EQ(std::memcmp(block.Data(), data.data(), n), 0);
      // The terminator lies one past the reported size and is not counted in it.
      EXPECT_EQ(block.Data()[n], 0);
    }
  }
}

TEST(Blob, HighlyCompressibleDataStillDecodes) {
  // Zeros compress close to deflate's limit; the size check must not refuse them.
  std::vector<unsigned char> zeros(20 << 20, 0);
  const nxString text = nxXML::EncodeBlobForXML(zeros.data(), zeros.size(), 9);
  ASSERT_GT(text.Length(), 0u);
  nxDataBlock block;
  size_t size = 0;
  ASSERT_TRUE(nxXML::DecodeBlobForXML(text.Str(), block, size));
  EXPECT_EQ(size, zeros.size());
  EXPECT_EQ(std::memcmp(block.Data(), zeros.data(), size), 0);
}

TEST(Blob, LayoutIsTheLittleEndianSizeThenOneZlibStream) {
  char abc[] = "abc";
  const nxString text = nxXML::EncodeBlobForXML(abc, 3, 9);
  EXPECT_STREQ(text.Str(), "AwAAAAAAAAB42ktMSgYAAk0BJw==");  // as any zlib gives it at level 9
  // Confirms the plain base64 alphabet and that no line breaks are inserted, which the decoder
  // would refuse.
  for (size_t i = 0; i < text.Length(); ++i) {
    const char c = text.Str()[i];
    EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') << c;
  }
  const std::vector<unsigned char> bytes = Unbase64(text);
  ASSERT_GT(bytes.size(), 8u);
  // The size 3 sits in the first byte, as the lowest byte comes first.
  const unsigned char size_field[8] = {3, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), size_field, 8), 0);
  EXPECT_EQ(bytes[8], 0x78);  // zlib header
  unsigned char out[8];
  uLongf out_len = sizeof out;
  // zlib reads everything after the eighth byte directly, so nothing else may stand between the
  // size field and the stream.
  ASSERT_EQ(uncompress(out, &out_len, bytes.data() + 8, bytes.size() - 8), Z_OK);
  EXPECT_EQ(out_len, 3u);
  EXPECT_EQ(std::memcmp(out, "abc", 3), 0);

  // A blob made elsewhere decodes too.
  nxDataBlock block;
  size_t size = 0;
  ASSERT_TRUE(nxXML::DecodeBlobForXML("DQAAAAAAAAB42vMpzc0sS8xJVUjKyU8CACNaBP8=", block, size));
  EXPECT_EQ(size, 13u);
  // Comparing as a C string relies on the NUL that decoding puts behind the bytes.
  EXPECT_STREQ(reinterpret_cast<const char*>(block.Data()), "Lumivale blob");
}

TEST(Blob, LevelsOutsideZeroToNineMeanNine) {
  std::vector<unsigned char> data = Bytes(5000, 9);
  for (size_t i = 0; i < data.size(); i += 3) data[i] = 'q';  // something to compress
  // The text for level 9 serves as the reference: a level below the range and one above it must
  // both give the identical text, while level 1 must not.
  const nxString nine = nxXML::EncodeBlobForXML(data.data(), data.size(), 9);
  EXPECT_EQ(nxXML::EncodeBlobForXML(data.data(), data.size(), -1), nine);
  EXPECT_EQ(nxXML::EncodeBlobForXML(data.data(), data.size(), 12), nine);
  EXPECT_NE(nxXML::EncodeBlobForXML(data.data(), data.size(), 1), nine);
  // Level 0 stores: the raw bytes appear inside the stream.
  const std::vector<unsigned char> stored = Unbase64(nxXML::EncodeBlobForXML(data.data(), 100, 0));
  // Eight bytes of size field and 100 of data are the least a stored blob can hold; zlib's framing
  // comes on top.
  ASSERT_GE(stored.size(), 8u + 100u);
  EXPECT_NE(std::search(stored.begin(), stored.end(), data.begin(), data.begin() + 100),
            stored.end());
}

TEST(Blob, NothingToEncodeGivesTheEmptyString) {
  char byte = 'x';
  // The two conditions are tried apart: a null pointer with a size, then a valid pointer with
  // none.
  EXPECT_EQ(nxXML::EncodeBlobForXML(nullptr, 5, 9).Length(), 0u);
  EXPECT_EQ(nxXML::EncodeBlobForXML(&byte, 0, 9).Length(), 0u);
}

TEST(Blob, NullTextLeavesBlockAndSizeUntouched) {
  nxDataBlock block;
  unsigned char* bytes = new unsigned char[4];
  // The block starts out owning a buffer, so the unchanged pointer below shows that a null text
  // returns before anything is cleared.
  block.Reset(bytes);
  size_t size = 4;
  EXPECT_FALSE(nxXML::DecodeBlobForXML(nullptr, block, size));
  EXPECT_EQ(block.Data(), bytes);
  EXPECT_EQ(size, 4u);
}

TEST(Blob, DamagedTextFailsWithAnEmptyBlockAndSizeZero) {
  const std::vector<unsigned char> data = Bytes(300, 5);
  const std::string good =
      nxXML::EncodeBlobForXML(const_cast<unsigned char*>(data.data()), data.size(), 9).Str();
  const std::vector<unsigned char> blob = Unbase64(good.c_str());
  std::string with_break = good;
  // One extra character also breaks the rule that the length is a multiple of four. The variant
  // with two line-break pairs keeps that rule, so only the character check can refuse it.
  with_break.insert(8, "\n");
  std::string with_crlf_pairs = good;
  with_crlf_pairs.insert(8, "\r\n\r\n");  // keeps the length a multiple of four
  std::string with_space = good;
  with_space[5] = ' ';
  std::string with_star = good;
  with_star[9] = '*';
  std::string url_alphabet = good;
  url_alphabet[2] = '-';
  std::string inner_padding = good;
  inner_padding[4] = '=';
  // Ten bytes cut off remove the four-byte checksum at the end of the stream and six bytes before
  // it.
  const std::vector<unsigned char> truncated(blob.begin(), blob.end() - 10);
  // One byte short of the size field, the largest blob that must be refused for its length alone.
  const std::vector<unsigned char> seven(blob.begin(), blob.begin() + 7);

  struct Case {
    const char* label;
    std::string text;
  };
  // The rows reach different checks. The sizes 299, 301 and 0 pass the ratio test and fail while
  // inflating or on comparing lengths. From 2^40 on the ratio test refuses before a buffer is
  // allocated, as a stream of about 300 bytes can back only some 310000.
  const Case kCases[] = {
      {"empty", ""},
      {"length not a multiple of four", good.substr(0, good.size() - 1)},
      {"line break", with_break},
      {"white space in groups of four", with_crlf_pairs},
      {"space", with_space},
      {"character outside the alphabet", with_star},
      {"URL-safe alphabet", url_alphabet},
      {"padding inside the text", inner_padding},
      {"three padding characters", "AAAAAAAAAAA=AAA="},
      {"fewer than eight bytes", Base64(seven).Str()},
      {"size field only", Base64(std::vector<unsigned char>(8, 0)).Str()},
      {"truncated stream", Base64(truncated).Str()},
      {"stored size too small", BlobWithSize(data, 299).Str()},
      {"stored size too large", BlobWithSize(data, 301).Str()},
      {"stored size zero", BlobWithSize(data, 0).Str()},
      {"size beyond the stream's reach", BlobWithSize(data, 1ull << 40).Str()},
      {"size 2^63", BlobWithSize(data, 1ull << 63).Str()},
      {"size 2^64 - 1 (the buffer size would wrap)", BlobWithSize(data, ~0ull).Str()},
      {"size 2^64 - 2", BlobWithSize(data, ~0ull - 1).Str()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    nxDataBlock block;
    // The block and the size start with other values, so the empty state below must come from the
    // call.
    block.Reset(new unsigned char[16]);
    size_t size = 77;
    EXPECT_FALSE(nxXML::DecodeBlobForXML(c.text.c_str(), block, size));
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_EQ(size, 0u);
  }
  // The intact text decodes, so each failure above is the damage's.
  nxDataBlock block;
  size_t size = 0;
  EXPECT_TRUE(nxXML::DecodeBlobForXML(good.c_str(), block, size));
  EXPECT_EQ(size, 300u);
}

TEST(Blob, ACorruptedStreamFails) {
  const std::vector<unsigned char> data = Bytes(300, 5);
  std::vector<unsigned char> blob =
      Unbase64(nxXML::EncodeBlobForXML(const_cast<unsigned char*>(data.data()), 300, 9));
  // The last four bytes of a zlib stream are its checksum, and this index falls inside them. The
  // compressed data and the stored size are both still right, so only the checksum can make the
  // decoding fail.
  blob[blob.size() - 2] ^= 0x40;  // Adler-32 check no longer matches
  nxDataBlock block;
  size_t size = 5;
  EXPECT_FALSE(nxXML::DecodeBlobForXML(Base64(blob).Str(), block, size));
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST(DataBlock, ResetReplacesAndReleasesTheBuffer) {
  nxDataBlock block;
  EXPECT_EQ(block.Data(), nullptr);
  unsigned char* first = new unsigned char[3];
  block.Reset(first);
  EXPECT_EQ(block.Data(), first);
  unsigned char* second = new unsigned char[5];
  block.Reset(second);  // frees the first (the sanitizer build would report a leak otherwise)
  EXPECT_EQ(block.Data(), second);
  // Reads through a const reference, so the const form of Data is checked against the same
  // pointer.
  const nxDataBlock& view = block;
  EXPECT_EQ(view.Data(), second);
  block.Reset(nullptr);
  EXPECT_EQ(block.Data(), nullptr);
}

}  // namespace
