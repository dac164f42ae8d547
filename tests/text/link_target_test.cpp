#include "text/link_target.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace qel::test {
namespace {

TEST(LinkTargetTest, RelativeFilePartsAreTakenInTheNotebooksFolder) {
  struct Case {
    std::string file;
    std::string notebook;
    bool untitled;
    std::string expected;
  };
  const Case cases[] = {
      {"b.qel", "/notes/a.qel", false, "/notes/b.qel"},
      {"sub/b.qel", "/notes/a.qel", false, "/notes/sub/b.qel"},
      {"../b.qel", "/notes/a.qel", false, "/notes/../b.qel"},
      {"/other/b.qel", "/notes/a.qel", false, "/other/b.qel"},
      {"b.qel", "/a.qel", false, "/b.qel"},
      // A notebook opened by a relative name keeps its links relative to the same folder.
      {"sub/b.qel", "notes/a.qel", false, "notes/sub/b.qel"},
      {"sub/b.qel", "a.qel", false, "sub/b.qel"},
      // A notebook never saved has no folder: the file part is used as written.
      {"sub/b.qel", "", true, "sub/b.qel"},
      {"", "/notes/a.qel", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkNotebook(c.file, c.notebook, c.untitled), c.expected) << c.file;
  }
}

TEST(LinkTargetTest, MissingLinkedFiles) {
  TempDir dir;
  WriteFile(dir.File("memo.txt"), "memo");
  const std::string notebook = dir.File("a.qel");
  struct Case {
    std::string file;
    bool missing;
  };
  const Case cases[] = {
      {"memo.txt", false},
      {"MEMO.TXT", true},
      {"gone.txt", true},
      {"sub/memo.txt", true},
      {dir.File("memo.txt"), false},
      {"https://example.org/", false},
      {"mailto:a@example.org", false},
      {"", false},
      {" ", false},
      // A lead byte without its trail byte has no path of its own.
      {"\x83", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkedFileMissing(c.file, notebook, false), c.missing) << c.file;
  }
  // A notebook never saved leaves a relative name to the current folder.
  EXPECT_TRUE(LinkedFileMissing("memo.txt", "", true));
}

TEST(LinkTargetTest, OpenNotebookIgnoresTheCaseOfSingleByteLetters) {
  EXPECT_TRUE(IsOpenNotebook("", "/n/a.qel"));
  EXPECT_TRUE(IsOpenNotebook("/n/A.QEL", "/n/a.qel"));
  EXPECT_FALSE(IsOpenNotebook("/n/sub/a.qel", "/n/a.qel"));
}

}  // namespace
}  // namespace qel::test
