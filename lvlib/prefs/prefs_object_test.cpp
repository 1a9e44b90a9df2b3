// Tests of the generic preference entry: defaults, reset per type, blobs, copies and the store.
#include "lvlib/prefs/prefs_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "orvane/files/preferences_manager.h"

namespace {

using Orvane::OVColour;

// A backend with no file behind it, so the store test runs in memory alone.
class MemoryStore : public Orvane::details::OVBasePrefsManagerImp {
 public:
  // Joins the two parts with a dot: "org.test" and "entries" give "org.test.entries".
  void CreateSetKey(const std::string& a, const std::string& b, std::string& key) override {
    key = a + "." + b;
  }
  // Answers false and leaves the path as it was, since there is none to give.
  bool GetPrefsFilePath(uint32_t, std::string&) override { return false; }
  bool SetupPrefsFile(uint32_t, std::string&) override { return false; }
  bool CreateFileWithDirectories(uint32_t) override { return true; }
};

TEST(PrefsObject, ResetGivesTheDefaultOfEachType) {
  apPrefsObject i = apPrefsObject::MakeInteger("i", -3);
  apPrefsObject f = apPrefsObject::MakeFloat("f", 0.5);
  apPrefsObject b = apPrefsObject::MakeBoolean("b", 1);
  apPrefsObject s = apPrefsObject::MakeString("s", "dflt");
  apPrefsObject c = apPrefsObject::MakeColour("c", OVColour{1, 2, 3, 4});
  apPrefsObject blob = apPrefsObject::MakeBlob("x");
  // Filled beforehand, so the check shows that GetValue overwrites the text even with an empty
  // value.
  std::string text = "unset";
  s.GetValue(text);
  EXPECT_EQ(text, "");  // a string starts empty
  OVColour colour;
  c.GetValue(colour);
  EXPECT_EQ(colour.alpha, 255);  // opaque black until reset or read

  // Every value is moved off its default first; otherwise a reset that did nothing could pass. The
  // braces pick the overload.
  i.SetValue(int64_t{9});
  f.SetValue(2.0);
  b.SetValue(uint8_t{0});
  s.SetValue(std::string("v"));
  c.SetValue(OVColour{9, 9, 9, 9});
  const unsigned char bytes[] = {7, 8};
  blob.SetBlob(bytes, sizeof bytes);
  for (apPrefsObject* e : {&i, &f, &b, &s, &c, &blob}) e->ResetToDefault();
  int64_t iv = 0;
  double fv = 0;
  uint8_t bv = 0;
  i.GetValue(iv);
  f.GetValue(fv);
  b.GetValue(bv);
  s.GetValue(text);
  c.GetValue(colour);
  EXPECT_EQ(iv, -3);
  // 0.5 has an exact binary form, so comparing for equality holds.
  EXPECT_EQ(fv, 0.5);
  EXPECT_EQ(bv, 1);
  EXPECT_EQ(text, "dflt");
  EXPECT_EQ(colour.red, 1);
  EXPECT_EQ(colour.alpha, 4);
  // 99 can only turn into 0 if GetBlobSize really writes its result.
  uint64_t size = 99;
  ASSERT_TRUE(blob.GetBlobSize(size));
  EXPECT_EQ(size, 0u);
}

TEST(PrefsObject, BlobOperationsBelongToBlobEntriesOnly) {
  apPrefsObject flag = apPrefsObject::MakeBoolean("b", 0);
  const unsigned char bytes[] = {1, 2, 3};
  // Ignored, because the entry is a boolean; the two refusals below and the unchanged 42 show it.
  flag.SetBlob(bytes, sizeof bytes);
  uint64_t size = 42;
  EXPECT_FALSE(flag.GetBlobSize(size));
  EXPECT_EQ(size, 42u);
  unsigned char out[3] = {};
  EXPECT_FALSE(flag.GetBlob(out));
  EXPECT_EQ(flag.GetType(), apPrefsObject::kBoolean);

  apPrefsObject blob = apPrefsObject::MakeBlob("x");
  blob.SetBlob(bytes, sizeof bytes);
  EXPECT_FALSE(blob.GetBlob(nullptr));
  ASSERT_TRUE(blob.GetBlob(out));
  EXPECT_EQ(out[2], 3);
  // The copy owns its bytes: resetting the source afterwards must leave all three in place.
  apPrefsObject copy = blob;
  blob.ResetToDefault();
  ASSERT_TRUE(copy.GetBlobSize(size));
  EXPECT_EQ(size, 3u);
  apPrefsObject none;
  EXPECT_EQ(none.GetType(), apPrefsObject::kNone);
  // Assignment carries key and type as well, so an entry of type none becomes a blob entry under
  // "x".
  none = copy;
  EXPECT_EQ(none.GetKey(), "x");
  ASSERT_TRUE(none.GetBlobSize(size));
  EXPECT_EQ(size, 3u);
}

TEST(PrefsObject, ReadAndWriteThroughTheStore) {
  Orvane::OVPreferencesManager store(std::make_unique<MemoryStore>());
  const uint32_t id = store.SelectPreferencesSet("org.test", "entries", 1);
  apPrefsObject i = apPrefsObject::MakeInteger("i", 5);
  apPrefsObject c = apPrefsObject::MakeColour("c", OVColour{10, 20, 30, 40});
  apPrefsObject blob = apPrefsObject::MakeBlob("x");
  apPrefsObject s = apPrefsObject::MakeString("s", "d");

  // Missing keys give the defaults; a blob keeps nothing.
  for (apPrefsObject* e : {&i, &c, &blob, &s}) e->Read(store, id);
  int64_t iv = 0;
  i.GetValue(iv);
  EXPECT_EQ(iv, 5);
  OVColour colour;
  c.GetValue(colour);
  EXPECT_EQ(colour.green, 20);
  std::string text;
  s.GetValue(text);
  EXPECT_EQ(text, "d");

  i.SetValue(int64_t{-7});
  c.SetValue(OVColour{1, 2, 3, 4});
  const unsigned char bytes[] = {5, 6};
  blob.SetBlob(bytes, sizeof bytes);
  // The string entry is left out and is only tested for its default.
  for (apPrefsObject* e : {&i, &c, &blob}) e->Write(store, id);
  // Fresh entries under the same keys; the default 5 differs from the stored -7, so reading -7
  // proves the value came from the store.
  apPrefsObject i2 = apPrefsObject::MakeInteger("i", 5);
  apPrefsObject c2 = apPrefsObject::MakeColour("c", OVColour{});
  apPrefsObject blob2 = apPrefsObject::MakeBlob("x");
  for (apPrefsObject* e : {&i2, &c2, &blob2}) e->Read(store, id);
  i2.GetValue(iv);
  EXPECT_EQ(iv, -7);
  c2.GetValue(colour);
  EXPECT_EQ(colour.alpha, 4);
  uint64_t size = 0;
  ASSERT_TRUE(blob2.GetBlobSize(size));
  EXPECT_EQ(size, 2u);

  // An emptied blob removes its key, so the old bytes do not come back.
  blob.ResetToDefault();
  // Write takes the removal branch for an empty blob, so even the size query finds no key
  // afterwards.
  blob.Write(store, id);
  uint32_t stored = 0;
  EXPECT_FALSE(store.GetBlobDataSize(id, "x", stored));
}

}  // namespace
