// A page file is written back only when its text was edited, and another
// program's change to it is seen.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "toolkit/TrackedTextFile.h"

using namespace tk;
using tktest::ReadBytes;
using tktest::TempDir;
using tktest::WriteBytes;

// Each case writes raw bytes, opens the file and checks four things: the text handed back holds no
// NUL character, it counts as unedited when passed back unchanged, it counts as edited after one
// appended character, and it does not show as changed on disk right after opening.
TEST(TrackedTextFile, ThePageAsShownIsNotAnEditWhateverTheFileLooksLike) {
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"line feeds", "one\ntwo\n"},
      {"UTF-8 without a mark", "caf\xC3\xA9"},
      {"UTF-16 with a mark", std::string("\xFF\xFEh\0i\0\n\0", 8)},
      {"UTF-16 without a mark", std::string("h\0i\0\r\0", 6)},
      {"NUL bytes", std::string("a\0b", 3)},
      {"empty", ""},
  };
  for (auto& c : cases) {
    TempDir d;
    WriteBytes(d.Path("A.txt"), c.bytes);
    TTrackedTextFile page;
    const String shown = page.Open(d.File("A.txt"));
    EXPECT_EQ(shown.find(L'\0'), String::npos) << c.name;
    EXPECT_FALSE(page.Edited(shown)) << c.name;
    EXPECT_TRUE(page.Edited(shown + L"x")) << c.name;
    EXPECT_FALSE(page.ChangedOnDisk()) << c.name;
  }
}

TEST(TrackedTextFile, SeesAnotherProgramsChangeButNotItsOwnSave) {
  TempDir d;
  const auto path = d.Path("B.txt");
  TTrackedTextFile page;
  // Opening a path with no file gives empty text, and a file created there afterwards then counts
  // as a change on disk.
  EXPECT_EQ(page.Open(path.wstring()), L"");
  EXPECT_FALSE(page.ChangedOnDisk());
  WriteBytes(path, "created elsewhere");
  EXPECT_TRUE(page.ChangedOnDisk());

  page.Open(path.wstring());
  // After its own Save the file holds exactly the saved bytes, and that write counts neither as a
  // disk change nor as an edit.
  page.Save(L"mine\r\n");
  EXPECT_FALSE(page.ChangedOnDisk());
  EXPECT_FALSE(page.Edited(L"mine\r\n"));
  EXPECT_EQ(ReadBytes(path), "mine\r\n");
  WriteBytes(path, "theirs");  // a different size
  EXPECT_TRUE(page.ChangedOnDisk());
  std::filesystem::remove(path);
  EXPECT_FALSE(page.ChangedOnDisk()) << "a file gone is written anew";
}

// Adopt points the page at C.txt without taking that file's content as the compared text, so even
// empty text is an edit; Save then writes to C.txt.
TEST(TrackedTextFile, AnAdoptedFileTakesAnyTextAsAnEditButNotItsOldContentAsAConflict) {
  TempDir d;
  WriteBytes(d.Path("C.txt"), "on the disk");
  TTrackedTextFile page;
  page.Open(d.File("A.txt"));
  page.Adopt(d.File("C.txt"));
  EXPECT_TRUE(page.Edited(L""));
  EXPECT_FALSE(page.ChangedOnDisk());
  page.Save(L"put in the editor");
  EXPECT_FALSE(page.Edited(L"put in the editor"));
  EXPECT_EQ(ReadBytes(d.Path("C.txt")), "put in the editor");
}
