#include "text/link_target.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(LinkTarget, ABareNameIsTakenInTheFolderOfTheNotebookThatHoldsTheLink) {
  const struct {
    const char* file;
    const char* notebook;
    bool untitled;
    const char* expected;
  } cases[] = {
      {"B.QEL", "/home/u/notes/a.qel", false, "/home/u/notes/B.QEL"},
      // One slash between the root and the name.
      {"B.QEL", "/a.qel", false, "/B.QEL"},
      // A notebook never saved has no folder: the name stays as written.
      {"B.QEL", "", true, "B.QEL"},
      {"sub/B.QEL", "/home/u/a.qel", false, "sub/B.QEL"},
      {"/x/B.QEL", "/home/u/a.qel", false, "/x/B.QEL"},
      // No file part: the notebook itself.
      {"", "/home/u/a.qel", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinkNotebook(c.file, c.notebook, c.untitled), c.expected)
        << c.file << " in " << c.notebook;
  }
}

TEST(LinkTarget, TheOpenNotebookIsNamedInAnyCaseOfItsLetters) {
  EXPECT_TRUE(IsOpenNotebook("", "/home/u/a.qel"));
  EXPECT_TRUE(IsOpenNotebook("/HOME/U/A.QEL", "/home/u/a.qel"));
  EXPECT_FALSE(IsOpenNotebook("/home/u/b.qel", "/home/u/a.qel"));
}

}  // namespace
}  // namespace qel
