/*
 * Checks the rules that take file names apart, join them and compare them, on CP932 bytes with "/"
 * as the separator. DirectoryOf and CompleteName belong together: the folder taken from one name
 * is joined to another, which is how a link finds its file beside the notebook.
 */
#include "text/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// ア (0x83 0x41) and ヂ (0x83 0x61): trail bytes that are letters.
const std::string kA = "\x83\x41";
// The two trail bytes differ just as "A" and "a" do, so folding case byte by byte would turn ヂ
// into ア and mix up two files.
const std::string kDi = "\x83\x61";

TEST(PathRulesTest, DirectoryPartAndDirectory) {
  struct Case {
    std::string name;
    bool hasDirectory;
    std::string directory;
    std::string bare;
  };
  const Case cases[] = {
      {"b.qel", false, "", "b.qel"},
      {"/notes/b.qel", true, "/notes", "b.qel"},
      {"/b.qel", true, "/", "b.qel"},
      {"notes/sub/b.qel", true, "notes/sub", "b.qel"},
      {"notes//b.qel", true, "notes//", "b.qel"},
      {"/notes/", true, "/notes", ""},
      {"c:" + kA + ".qel", false, "", "c:" + kA + ".qel"},
      {"/" + kDi + "/" + kA + ".QEL", true, "/" + kDi, kA + ".QEL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasDirectoryPart(c.name), c.hasDirectory) << c.name;
    // The slash before the bare name is dropped, except where the folder would lose its meaning:
    // "/b.qel" keeps "/", and "notes//b.qel" keeps both slashes.
    EXPECT_EQ(DirectoryOf(c.name), c.directory) << c.name;
    EXPECT_EQ(NameWithoutDirectory(c.name), c.bare) << c.name;
  }
}

TEST(PathRulesTest, CompleteNamePutsOneSlashBetween) {
  EXPECT_EQ(CompleteName("/notes", "B.QEL"), "/notes/B.QEL");
  EXPECT_EQ(CompleteName(DirectoryOf("/a.qel"), "B.QEL"), "/B.QEL");
  EXPECT_EQ(CompleteName("notes", "B.QEL"), "notes/B.QEL");
  // A notebook opened by a bare name: the link names a file of the same folder, not of the root.
  EXPECT_EQ(CompleteName(DirectoryOf("a.qel"), "B.QEL"), "B.QEL");
}

TEST(PathRulesTest, UpperExtensionFoldsSingleByteLettersOnly) {
  struct Case {
    std::string name;
    std::string extension;
  };
  // The extension starts at the last dot behind the last slash, so the dot in "/d.x/memo" does not
  // count, and a dot at the end gives ".".
  const Case cases[] = {
      {"/d/MEMO.Qel", ".QEL"},    {"/d/memo.qel", ".QEL"},
      {"/d/memo.txt", ".TXT"},    {"/d/memo", ""},
      {"/d.x/memo", ""},          {"/d/archive.tar.gz", ".GZ"},
      {"/d/.qel", ".QEL"},        {"/d/memo.", "."},
      {"/d/x." + kDi, "." + kDi}, {"/d/x." + kA + "q", "." + kA + "Q"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperExtension(c.name), c.extension) << c.name;
}

TEST(PathRulesTest, SameNameIgnoringCase) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"/notes/a.qel", "/notes/A.QEL", true},
      {"/notes/a.qel", "/notes/a.qel", true},
      {"", "", true},
      {"/notes/a.qel", "/notes/b.qel", false},
      {"/notes/a.qel", "/notes/a.qel ", false},
      {"/notes/a.qel", "notes/a.qel", false},
      {"/notes/" + kA + ".QEL", "/notes/" + kA + ".qel", true},
      {"/notes/" + kA + ".QEL", "/notes/" + kDi + ".qel", false},
      {kA, kDi, false},
      {"[", "{", false},
      {"@", "`", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace qel
