/*
 * Builds small notebooks in a temporary directory, runs merge, diff, show, cat --all and check on
 * them, and compares exit codes, printed text and the files left behind. The merge tests share a
 * saved base; each test saves its own ours or theirs beside it and reads the result back as pages
 * or raw bytes. The show and diff tests save their own notebooks. The damage tests write raw bytes
 * instead, so that a page's stated length can disagree with its text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/card_list.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

using ::testing::HasSubstr;

// A failed load is recorded as a test failure but does not stop the helper, which still returns
// the pages the list holds. The pages are copied into the vector because the list ends with this
// function.
std::vector<CardData> Loaded(const std::string& path) {
  CardList list;
  EXPECT_EQ(list.LoadFromFile(path), 0);
  std::vector<CardData> pages;
  for (int i = 0; i < list.Count(); ++i) pages.push_back(list.Items(i));
  return pages;
}

// Joins ID and text, so one vector comparison covers page order, IDs and bodies: {1, "one",
// "here\r\n"} becomes "1:here\r\n". Titles are left out and need a check of their own.
std::vector<std::string> Texts(const std::vector<CardData>& pages) {
  std::vector<std::string> texts;
  for (const CardData& page : pages) texts.push_back(std::to_string(page.ID) + ":" + page.Text);
  return texts;
}

class MergeCommandTest : public ::testing::Test {
 protected:
  // Five lines on page 1 leave b, c and d unchanged between an edit of the first line and one of
  // the last, so the two edits can merge without touching.
  void SetUp() override {
    SaveNotebook(dir_.File("base.qel"),
                 {{1, "one", "a\r\nb\r\nc\r\nd\r\ne\r\n"}, {2, "two", "x\r\n"}});
  }
  // GoogleTest makes a new fixture object for each test, so no test sees the notebooks of another.
  TempDir dir_;
};

TEST_F(MergeCommandTest, CleanMergeIsWrittenOverOurs) {
  SaveNotebook(dir_.File("ours.qel"),
               {{1, "one", "A\r\nb\r\nc\r\nd\r\ne\r\n"}, {2, "two", "x\r\n"}});
  SaveNotebook(dir_.File("theirs.qel"),
               {{1, "one", "a\r\nb\r\nc\r\nd\r\nE\r\n"}, {2, "two", "x\r\n"}, {3, "new", "n\r\n"}});
  const ToolRun run =
      RunQeltool({"merge", dir_.File("base.qel"), dir_.File("ours.qel"), dir_.File("theirs.qel")});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Texts(Loaded(dir_.File("ours.qel"))),
            (std::vector<std::string>{"1:A\r\nb\r\nc\r\nd\r\nE\r\n", "2:x\r\n", "3:n\r\n"}));
}

// Theirs deleted page 2, which ours left alone: its ID is the first free one again.
TEST_F(MergeCommandTest, OverlapsKeepBothVersionsAndAreListed) {
  // Keeps the saved bytes, to show at the end that a merge with -o leaves ours as it was.
  const std::string ours =
      SaveNotebook(dir_.File("ours.qel"), {{1, "one", "here\r\n"}, {2, "two", "x\r\n"}});
  SaveNotebook(dir_.File("theirs.qel"), {{1, "one", "there\r\n"}});
  const ToolRun run = RunQeltool({"merge", dir_.File("base.qel"), dir_.File("ours.qel"),
                                  dir_.File("theirs.qel"), "-o", dir_.File("out.qel")});
  // An overlap gives code 1, yet the merged notebook is still written and can be loaded below.
  EXPECT_EQ(run.code, 1);
  // The message carries the path given to -o, then the ID and title of the page that keeps our
  // version.
  EXPECT_EQ(run.err,
            dir_.File("out.qel") +
                ":1: one: changed on both sides; theirs is kept as the page with the ID 2\n");
  const auto merged = Loaded(dir_.File("out.qel"));
  // Stops the test on a wrong count, since merged[1] is read below.
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(Texts(merged), (std::vector<std::string>{"1:here\r\n", "2:there\r\n"}));
  // Loaded titles are CP932 bytes, so the expected UTF-8 literal is converted first.
  EXPECT_EQ(merged[1].Title, ToCp932("one（ほかの変更）"));
  EXPECT_EQ(ReadFile(dir_.File("ours.qel")), ours);
}

// Both sides add a page with ID 3. Ours is the one renumbered, to 4, and the links on our page 1
// follow it. <BOOK.QEL*3> counts as a link into this notebook because --name says book.qel,
// compared without regard to case, although the file on disk is ours.qel. The renumbering is
// reported but the code stays 0.
TEST_F(MergeCommandTest, TheNotebooksOwnNameDecidesWhichLinksFollowARenumberedPage) {
  SaveNotebook(dir_.File("ours.qel"), {{1, "one", "a\r\nb\r\nc\r\nd\r\ne\r\n<BOOK.QEL*3> <*3>\r\n"},
                                       {2, "two", "x\r\n"},
                                       {3, "ours", "o\r\n"}});
  SaveNotebook(
      dir_.File("theirs.qel"),
      {{1, "one", "a\r\nb\r\nc\r\nd\r\ne\r\n"}, {2, "two", "x\r\n"}, {3, "theirs", "t\r\n"}});
  const ToolRun run = RunQeltool({"merge", dir_.File("base.qel"), dir_.File("ours.qel"),
                                  dir_.File("theirs.qel"), "--name", dir_.File("book.qel")});
  EXPECT_EQ(run.code, 0);
  EXPECT_THAT(run.err, HasSubstr(":4: ours: added on both sides under one ID"));
  EXPECT_EQ(Loaded(dir_.File("ours.qel"))[0].Text,
            "a\r\nb\r\nc\r\nd\r\ne\r\n<BOOK.QEL*4> <*4>\r\n");
}

// A zero-length base is accepted, whereas a file with other text is refused. Page 1 is the same on
// both sides and appears once; page 2 exists in theirs alone and is added.
TEST_F(MergeCommandTest, AnEmptyBaseMergesPageByPage) {
  WriteFile(dir_.File("empty"), "");
  SaveNotebook(dir_.File("ours.qel"), {{1, "one", "o\r\n"}});
  SaveNotebook(dir_.File("theirs.qel"), {{1, "one", "o\r\n"}, {2, "two", "t\r\n"}});
  const ToolRun run =
      RunQeltool({"merge", dir_.File("empty"), dir_.File("ours.qel"), dir_.File("theirs.qel")});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Texts(Loaded(dir_.File("ours.qel"))), (std::vector<std::string>{"1:o\r\n", "2:t\r\n"}));
}

// Three failures give code 2: theirs is no notebook, the base does not exist, and one path is
// missing. The second run passes ours twice, so the base is its one bad input.
TEST_F(MergeCommandTest, UnreadableInputIsAnErrorAndWritesNothing) {
  const std::string ours = SaveNotebook(dir_.File("ours.qel"), {{1, "one", "o\r\n"}});
  WriteFile(dir_.File("theirs.qel"), "not a notebook\r\n");
  EXPECT_EQ(
      RunQeltool({"merge", dir_.File("base.qel"), dir_.File("ours.qel"), dir_.File("theirs.qel")})
          .code,
      2);
  EXPECT_EQ(
      RunQeltool({"merge", dir_.File("missing.qel"), dir_.File("ours.qel"), dir_.File("ours.qel")})
          .code,
      2);
  EXPECT_EQ(RunQeltool({"merge", dir_.File("base.qel"), dir_.File("ours.qel")}).code, 2);
  EXPECT_EQ(ReadFile(dir_.File("ours.qel")), ours);
}

TEST(DiffCommandTest, ListsEachKindOfChange) {
  TempDir dir;
  SaveNotebook(dir.File("a.qel"), {{1, "one", "a\r\nb\r\nc\r\n"},
                                   {2, "two", "x\r\n"},
                                   {3, "three", "y\r\n"},
                                   {4, "four", "z\r\n"}});
  // Against the order 1, 2, 3, 4 this one is 1, 3, 4, 2, 5. Pages 3 and 4 also sit one place
  // earlier, but just page 2 is reported as moved, from position 2 to 4, counted from 1.
  SaveNotebook(dir.File("b.qel"), {{1, "one", "a\r\nB\r\nc\r\n"},
                                   {3, "three", "y\r\n"},
                                   {4, "FOUR", "z\r\n"},
                                   {2, "two", "x\r\n"},
                                   {5, "five", "new\r\n"}});
  const ToolRun run = RunQeltool({"diff", dir.File("a.qel"), dir.File("b.qel")});
  // Code 1 means differences, 0 none, and 2 a notebook that cannot be read.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out,
            "changed: 1 \"one\"\n"
            "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"
            "retitled: 4 \"four\" -> \"FOUR\"\n"
            "moved: 2 \"two\" 2 -> 4\n"
            "added: 5 \"five\"\n@@ -0,0 +1,1 @@\n+new\n");
  const ToolRun same = RunQeltool({"diff", dir.File("a.qel"), dir.File("a.qel")});
  EXPECT_EQ(same.code, 0);
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(RunQeltool({"diff", dir.File("a.qel"), dir.File("none.qel")}).code, 2);
}

TEST(DiffCommandTest, DeletedPagesComeFirst) {
  TempDir dir;
  SaveNotebook(dir.File("a.qel"), {{1, "one", "a\r\n"}, Utf8Page(2, "二", "x\r\n")});
  SaveNotebook(dir.File("b.qel"), {{1, "one", "a\r\n"}});
  // A deleted page is listed by ID and title, without its lines.
  EXPECT_EQ(RunQeltool({"diff", dir.File("a.qel"), dir.File("b.qel")}).out, "deleted: 2 \"二\"\n");
}

TEST(ShowCommandTest, EveryPageUnderItsHeaderLine) {
  TempDir dir;
  SaveNotebook(dir.File("a.qel"), {Utf8Page(1, "目次", "一行目\r\n二行目"), Utf8Page(7, "", "")});
  const ToolRun show = RunQeltool({"show", dir.File("a.qel")});
  EXPECT_EQ(show.code, 0);
  // Page 1 ends without a line end and gets one, so the next header starts on its own line. Page 7
  // has neither title nor text: its header keeps the space after the ID, and an empty line
  // follows.
  EXPECT_EQ(show.out, "=== 1 目次\n一行目\n二行目\n=== 7 \n\n");
  const ToolRun all = RunQeltool({"cat", "--all", dir.File("a.qel")});
  EXPECT_EQ(all.out, show.out);
  EXPECT_EQ(RunQeltool({"show", dir.File("none.qel")}).code, 2);
}

struct DamageCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string bytes;
  // Starts with the colon that follows the path, since the test searches for path and text joined.
  std::string found;  // in what check says
};

class CheckDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CheckDamageTest, FailsAndSaysWhere) {
  TempDir dir;
  const std::string path = dir.Write("a.qel", GetParam().bytes);
  const ToolRun run = RunQeltool({"check", path});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.out, HasSubstr(path + GetParam().found)) << run.out;
}

// In LastPageCutShort the header states 20 bytes and "abc\r\n" supplies 5, hence 15 missing. In
// DuplicateIds the 4 is the shared ID, while 1 and 2 are the positions of the pages that have it.
INSTANTIATE_TEST_SUITE_P(
    Damage, CheckDamageTest,
    ::testing::Values(
        // The length says 5, the text holds 9 bytes: its end is a stray line.
        DamageCase{"LengthTooShort",
                   "QEL@010\r\n$Title@1@a@5\r\nabc\r\ndef\r\n$Title@2@b@2\r\n\r\n",
                   ": damaged: 1ページ: ページ外の行 1 か所\n"},
        // The last page ends before its length.
        DamageCase{"LastPageCutShort", "QEL@010\r\n$Title@1@a@20\r\nabc\r\n",
                   ": damaged: 1ページ: ページの途中でファイルが終わっています (15 バイト不足)\n"},
        DamageCase{"DuplicateIds", "QEL@010\r\n$Title@4@a@2\r\n\r\n$Title@4@b@2\r\n\r\n",
                   ":4: several pages have this ID: 1, 2\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qel::test
