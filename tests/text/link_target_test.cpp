#include "text/link_target.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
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

TEST(LinkTargetTest, OpenNotebookIgnoresTheCaseOfSingleByteLetters) {
  EXPECT_TRUE(IsOpenNotebook("", "/n/a.qel"));
  EXPECT_TRUE(IsOpenNotebook("/n/A.QEL", "/n/a.qel"));
  EXPECT_FALSE(IsOpenNotebook("/n/sub/a.qel", "/n/a.qel"));
}

}  // namespace
}  // namespace qel
