// Tests of the file-dialog filter entry: lower-cased extensions, the generic entry, index
// bounds and deep copies.
#include "lvlib/mainwindow/file_filter_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/files/file_filter_item.h"

namespace {

// Checks apFileFilterItem through its public interface and, where ownership matters, through the
// framework item that Implementation() gives out. Each test builds its own items and shares no
// state with the others. The copy tests change one side and then read the other, so a shared
// framework item would show up as a changed original.
std::string Text(const nxString& s) { return std::string(s.Str(), s.Length()); }

TEST(FileFilterItem, ANewItemIsEmptyAndNotGeneric) {
  apFileFilterItem item;
  EXPECT_EQ(item.GetID(), 0);
  EXPECT_EQ(Text(item.GetDescription()), "");
  EXPECT_EQ(item.GetNumExtensions(), 0);
  EXPECT_FALSE(item.AreYouGeneric());
  ASSERT_NE(item.Implementation(), nullptr);
}

TEST(FileFilterItem, ExtensionsAreStoredLowerCaseAndMatchedWithoutCase) {
  apFileFilterItem item;
  item.AddExtension("TIF");
  nxString out;
  ASSERT_TRUE(item.GetExtension(0, out));
  EXPECT_EQ(Text(out), "tif");
  EXPECT_TRUE(item.IsThisYou("tif"));
  EXPECT_TRUE(item.IsThisYou("TIF"));
  // The whole extension must be equal: neither a shorter text, a longer one nor a full file name
  // matches.
  EXPECT_FALSE(item.IsThisYou("ti"));
  EXPECT_FALSE(item.IsThisYou("tiff"));
  EXPECT_FALSE(item.IsThisYou("photo.tif"));
  // Only ASCII letters are lowered.
  item.AddExtension("\xC3\x89X");
  // The two bytes above the ASCII range come back as they were, and only the X is lowered. The
  // index is 1 because "tif" is already at 0.
  ASSERT_TRUE(item.GetExtension(1, out));
  EXPECT_EQ(Text(out), "\xC3\x89x");
}

TEST(FileFilterItem, DuplicateExtensionsStay) {
  apFileFilterItem item;
  item.AddExtension("tif");
  item.AddExtension("tif");
  EXPECT_EQ(item.GetNumExtensions(), 2);
}

TEST(FileFilterItem, AnIndexOutsideTheListGivesFalseAndEmptyText) {
  apFileFilterItem item;
  item.AddExtension("lvd");
  item.AddExtension("xml");
  // With two extensions the valid indexes are 0 and 1, so 2 is the first one past the end and -1
  // the last one before the start.
  for (int index : {-1, 2, 100}) {
    SCOPED_TRACE(index);
    // Starts with text in it, to show that a failed call empties it.
    nxString out("left over");
    EXPECT_FALSE(item.GetExtension(index, out));
    EXPECT_EQ(out.Length(), 0u);
  }
}

TEST(FileFilterItem, MakeGenericLeavesOnlyTheStarWhichMatchesOnlyItself) {
  apFileFilterItem item;
  item.SetDescription("Lumivale Project Files");
  item.AddExtension("lvd");
  item.AddExtension("xml");
  // Replaces the description, the identifier and both extensions at once.
  item.MakeGeneric(7);
  EXPECT_EQ(item.GetID(), 7);
  EXPECT_EQ(Text(item.GetDescription()), "All Files");
  ASSERT_EQ(item.GetNumExtensions(), 1);
  nxString out;
  ASSERT_TRUE(item.GetExtension(0, out));
  EXPECT_EQ(Text(out), "*");
  EXPECT_TRUE(item.AreYouGeneric());
  EXPECT_FALSE(item.IsThisYou("png"));
  EXPECT_TRUE(item.IsThisYou("*"));

  // Only the extensions go. Without the star the item is no longer generic, even though its
  // description still says "All Files".
  item.ClearExtensions();
  EXPECT_FALSE(item.AreYouGeneric());
  EXPECT_EQ(item.GetID(), 7);
  EXPECT_EQ(Text(item.GetDescription()), "All Files");
}

TEST(FileFilterItem, GenericIsTheDescriptionAndAFirstStar) {
  struct Case {
    const char* description;
    std::vector<const char*> extensions;
    bool generic;
  };
  // Both conditions must hold: the exact description, case included, and the star in first place.
  // A star behind "png" does not count, while "png" behind the star does no harm.
  const Case kCases[] = {
      {"All Files", {"*"}, true},         {"All Files", {"*", "png"}, true},
      {"All Files", {"png", "*"}, false}, {"all files", {"*"}, false},
      {"All Files", {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description);
    apFileFilterItem item;
    item.SetDescription(c.description);
    for (const char* e : c.extensions) item.AddExtension(e);
    EXPECT_EQ(item.AreYouGeneric(), c.generic);
  }
}

TEST(FileFilterItem, CopiesAndAssignmentsAreDeep) {
  apFileFilterItem original;
  original.SetID(3);
  original.SetDescription("Lumivale Clip Files");
  original.AddExtension("lvc");

  apFileFilterItem copy(original);
  EXPECT_NE(copy.Implementation(), original.Implementation());
  copy.AddExtension("xml");
  copy.SetDescription("changed");
  copy.SetID(4);
  EXPECT_EQ(original.GetNumExtensions(), 1);
  EXPECT_EQ(Text(original.GetDescription()), "Lumivale Clip Files");
  EXPECT_EQ(original.GetID(), 3);

  apFileFilterItem assigned;
  assigned = original;
  EXPECT_NE(assigned.Implementation(), original.Implementation());
  EXPECT_EQ(assigned.GetID(), 3);
  EXPECT_EQ(assigned.GetNumExtensions(), 1);

  // The address is remembered because equal contents alone could not tell a kept item from a fresh
  // copy.
  Orvane::OVFileFilterItem* held = assigned.Implementation();
  assigned = assigned;  // self-assignment keeps the held item
  EXPECT_EQ(assigned.Implementation(), held);
  EXPECT_EQ(assigned.GetID(), 3);

  Orvane::OVFileFilterItem framework;
  framework.SetKind(9);
  framework.AddExtension("OBJ");
  apFileFilterItem fromFramework(framework);
  EXPECT_NE(fromFramework.Implementation(), &framework);
  EXPECT_TRUE(fromFramework.IsThisYou("obj"));
  fromFramework.AddExtension("mtl");
  // Adding "mtl" to the wrapper must leave the framework item with its single extension.
  EXPECT_EQ(framework.GetNumExtensions(), 1u);
  assigned = framework;
  EXPECT_EQ(assigned.GetID(), 9);
  EXPECT_NE(assigned.Implementation(), &framework);
}

TEST(FileFilterItem, CreateImplementationArrayAppendsInOrder) {
  std::vector<apFileFilterItem> items(3);
  for (int i = 0; i < 3; ++i) items[i].SetID(i + 1);
  // Starts with one entry, so that appending (1 + 3 = 4) can be told from replacing (3).
  std::vector<Orvane::OVFileFilterItem> out(1);
  out[0].SetKind(42);
  apFileFilterItem::CreateImplementationArray(items, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].GetKind(), 42u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i + 1].GetKind(), static_cast<uint32_t>(i + 1));
  // Changed after the call: the entry in `out` is a copy and keeps 1.
  items[0].SetID(77);
  EXPECT_EQ(out[1].GetKind(), 1u);
}

}  // namespace
