// Notebooks in a real git repository, merged by git with qeltool as the merge driver and read
// by qeltool show for diffs, and the damage that git's own line merge does without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "model/card_list.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Lines of ten characters each. Edits at indexes 1 and 6 have four untouched lines between them,
// which lets a line merge treat them as separate changes.
const std::vector<std::string> kBaseLines{"line1 ....", "line2 ....", "line3 ....", "line4 ....",
                                          "line5 ....", "line6 ....", "line7 ....", "line8 ...."};

// The index counts from zero: 1 replaces "line2 ....".
std::string Edited(std::size_t line, const std::string& to) {
  std::vector<std::string> lines = kBaseLines;
  lines[line] = to;
  return Lines(lines);
}

class GitMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
    // The tests must not depend on the git settings of the user or the machine. The variables are
    // set in this process, and the shells started below inherit them. With no user settings left,
    // the repository needs a name and mail address of its own before it can commit.
    setenv("HOME", dir_.path().c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    repo_ = dir_.File("repo");
    std::filesystem::create_directory(repo_);
    ASSERT_EQ(Git("init -q -b main && git config user.name QEL && git config user.email q@e.l"), 0);
  }

  // Only the first command gets its "git" from here, so commands chained with && must spell it
  // out. The result is 0 when the whole chain succeeded.
  int Git(const std::string& command) {
    return std::system(
        ("cd '" + repo_ + "' && git " + command + " >>'" + dir_.File("git.log") + "' 2>&1")
            .c_str());
  }
  int Qeltool(const std::string& args) {
    // The status from std::system is unpacked into the plain exit code, so that tests can compare
    // it with 1.
    return WEXITSTATUS(std::system(("'" + std::string(QEL_BINARY_DIR) + "/qeltool' " + args +
                                    " >>'" + dir_.File("qeltool.log") + "' 2>&1")
                                       .c_str()));
  }

  // The attributes file assigns notebooks to the driver, and the configuration says what to run.
  // Git passes the common ancestor as %O, ours as %A, where it also expects the result, theirs as
  // %B and the path as %P. Call this before Merge, whose first commit takes in the attributes
  // file.
  void InstallDriver() {
    const std::string qeltool = std::string(QEL_BINARY_DIR) + "/qeltool";
    WriteFile(repo_ + "/.gitattributes", "*.qel merge=qel diff=qel\n");
    ASSERT_EQ(Git("config merge.qel.name 'QEL notebook merge'"), 0);
    ASSERT_EQ(Git("config merge.qel.driver \"'" + qeltool + "' merge %O %A %B --name %P\""), 0);
    ASSERT_EQ(Git("config diff.qel.textconv \"'" + qeltool + "' show\""), 0);
  }

  // Commits base, then theirs on a branch and ours on main, and merges the branch into main:
  // git's exit status.
  int Merge(std::vector<CardData> base, std::vector<CardData> ours, std::vector<CardData> theirs) {
    // The branch starts at this commit, which makes it the common ancestor. Going back to main
    // restores this version before ours is saved, so neither side contains the other's edit.
    SaveNotebook(Notebook(), std::move(base));
    if (Git("add -A && git commit -qm base && git checkout -qb theirs") != 0) return -1;
    SaveNotebook(Notebook(), std::move(theirs));
    if (Git("commit -qam theirs && git checkout -q main") != 0) return -1;
    SaveNotebook(Notebook(), std::move(ours));
    if (Git("commit -qam ours") != 0) return -1;
    return Git("merge -q --no-edit theirs");
  }

  std::vector<CardData> Merged() {
    CardList list;
    // Reading through the model proves that the merged file is still a notebook, not merely that
    // git was content.
    EXPECT_EQ(list.LoadFromFile(Notebook()), 0);
    std::vector<CardData> pages;
    for (int i = 0; i < list.Count(); ++i) pages.push_back(list.Items(i));
    return pages;
  }

  std::string Notebook() const { return repo_ + "/book.qel"; }

  TempDir dir_;
  std::string repo_;
};

TEST_F(GitMergeTest, DifferentLinesOfOnePageMergeWithTheDriver) {
  InstallDriver();
  ASSERT_EQ(Merge({{1, "one", Lines(kBaseLines)}, {2, "two", "two\r\n"}},
                  {{1, "one", Edited(1, "ours")}, {2, "two", "two\r\n"}},
                  {{1, "one", Edited(6, "theirs")}, {2, "two", "two\r\n"}}),
            0);
  std::vector<std::string> both = kBaseLines;
  both[1] = "ours";
  both[6] = "theirs";
  const auto pages = Merged();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Text, Lines(both));
  EXPECT_EQ(Qeltool("check '" + Notebook() + "'"), 0);
  // git diff reads the notebook through qeltool show: what the merge brought to ours.
  const std::string diff = dir_.File("diff");
  // Has a file of its own, as Git() would append the output to the log. HEAD~1 follows the first
  // parent of the merge, the commit of ours.
  ASSERT_EQ(std::system(("cd '" + repo_ + "' && git diff HEAD~1 HEAD >'" + diff + "'").c_str()), 0);
  EXPECT_THAT(ReadFile(diff), ::testing::HasSubstr("\n-line7 ....\n+theirs\n"));
  // The leading space marks a context line: the heading of page 2 is unchanged.
  EXPECT_THAT(ReadFile(diff), ::testing::HasSubstr(" === 2 two\n"));
}

TEST_F(GitMergeTest, DifferentPagesMergeWithTheDriver) {
  InstallDriver();
  ASSERT_EQ(Merge({{1, "one", "one\r\n"}, {2, "two", "two\r\n"}},
                  {{1, "one", "ours\r\n"}, {2, "two", "two\r\n"}},
                  {{1, "one", "one\r\n"}, {2, "two", "theirs\r\n"}, {3, "three", "new\r\n"}}),
            0);
  const auto pages = Merged();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Text, "ours\r\n");
  EXPECT_EQ(pages[1].Text, "theirs\r\n");
  EXPECT_EQ(pages[2].Text, "new\r\n");
  EXPECT_EQ(Qeltool("check '" + Notebook() + "'"), 0);
}

TEST_F(GitMergeTest, TheSameLineIsAConflictThatKeepsBothVersions) {
  InstallDriver();
  EXPECT_NE(Merge({{1, "one", Lines(kBaseLines)}}, {{1, "one", Edited(3, "ours")}},
                  {{1, "one", Edited(3, "theirs")}}),
            0);
  // The conflict leaves no markers in the text: the page is there twice, ours before theirs, and
  // the file still loads and passes the check.
  const auto pages = Merged();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Text, Edited(3, "ours"));
  EXPECT_EQ(pages[1].Text, Edited(3, "theirs"));
  EXPECT_EQ(Qeltool("check '" + Notebook() + "'"), 0);
}

// Both sides shorten page 1 by 4 bytes, on lines apart: both write the same new length into the
// header, git's line merge succeeds, and page 1 is now 8 bytes shorter than its header says.
TEST_F(GitMergeTest, WithoutTheDriverCheckFindsTheDamage) {
  ASSERT_EQ(Merge({{1, "one", Lines(kBaseLines)}, {2, "two", "two\r\n"}},
                  {{1, "one", Edited(1, "line2.")}, {2, "two", "two\r\n"}},
                  {{1, "one", Edited(6, "line7.")}, {2, "two", "two\r\n"}}),
            0);
  EXPECT_EQ(Qeltool("check '" + Notebook() + "'"), 1);
  // The log collects both output streams of qeltool, so the message is found whichever one it went
  // to.
  EXPECT_THAT(ReadFile(dir_.File("qeltool.log")), ::testing::HasSubstr("damaged"));
}

}  // namespace
}  // namespace qel::test
