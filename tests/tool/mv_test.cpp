#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "tool_process.h"
#include "tool_test_support.h"

extern char** environ;

namespace qel::test {
namespace {

// a.qel links to itself by name and without one; b.qel links into it in both letter cases and
// to c.qel; c.qel links to b.qel only.
class MvTest : public testing::Test {
 protected:
  void SetUp() override {
    SaveNotebook(a_, {{1, "A", "<A.QEL*2> <*2> <B.QEL*1>\r\n"}, {2, "A2", "two\r\n"}});
    SaveNotebook(b_, {{1, "B", "<A.QEL*1>\r\nsee\t<a.qel*2> <C.QEL*1>\r\n"}});
    SaveNotebook(c_, {{1, "C", "<B.QEL*1>\r\n"}});
    std::filesystem::create_directories(dir_.File("sub"));
    oldA_ = ReadFile(a_);
    oldB_ = ReadFile(b_);
    oldC_ = ReadFile(c_);
  }

  TempDir dir_;
  std::string a_ = dir_.File("a.qel");
  std::string b_ = dir_.File("b.qel");
  std::string c_ = dir_.File("c.qel");
  std::string oldA_, oldB_, oldC_;
};

TEST_F(MvTest, RenamesAndRewritesTheLinksIntoTheNotebook) {
  const std::string renamed = dir_.File("Notes.qel");
  const ToolRun run = RunQeltool({"mv", a_, renamed});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, a_ + ":1:1:<A.QEL*2> -> <NOTES.QEL*2>\n" + b_ +
                         ":1:1:<A.QEL*1> -> <NOTES.QEL*1>\n" + b_ +
                         ":1:2:<a.qel*2> -> <Notes.qel*2>\n");
  EXPECT_FALSE(std::filesystem::exists(a_));
  CardList pages;
  ASSERT_EQ(pages.LoadFromFile(renamed), 0);
  EXPECT_EQ(pages.Items(0).Text, "<NOTES.QEL*2> <*2> <B.QEL*1>\r\n");
  ASSERT_EQ(pages.LoadFromFile(b_), 0);
  EXPECT_EQ(pages.Items(0).Text, "<NOTES.QEL*1>\r\nsee\t<Notes.qel*2> <C.QEL*1>\r\n");
  EXPECT_EQ(ReadFile(c_), oldC_);
  EXPECT_EQ(RunQeltool({"check", renamed, b_, c_}).code, 0);
}

TEST_F(MvTest, IntoAFolderTheNeighboursLinkThroughIt) {
  const ToolRun run = RunQeltool({"mv", a_, dir_.File("sub")});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string moved = dir_.File("sub/a.qel");
  CardList pages;
  ASSERT_EQ(pages.LoadFromFile(b_), 0);
  EXPECT_EQ(pages.Items(0).Text, "<sub/A.QEL*1>\r\nsee\t<sub/a.qel*2> <C.QEL*1>\r\n");
  // Its own link by its bare name still names it; its link to b.qel now leads nowhere.
  ASSERT_EQ(pages.LoadFromFile(moved), 0);
  EXPECT_EQ(pages.Items(0).Text, "<A.QEL*2> <*2> <B.QEL*1>\r\n");
  EXPECT_EQ(RunQeltool({"check", b_}).code, 0);
}

TEST_F(MvTest, ADryRunAndAnExistingNameChangeNothing) {
  const ToolRun dry = RunQeltool({"mv", "--dry-run", a_, dir_.File("x.qel")});
  EXPECT_EQ(dry.code, 0);
  EXPECT_THAT(dry.out, testing::HasSubstr("<A.QEL*2> -> <X.QEL*2>"));
  const ToolRun taken = RunQeltool({"mv", a_, c_});
  EXPECT_EQ(taken.code, 2);
  EXPECT_THAT(taken.err, testing::HasSubstr("a file of that name exists"));
  EXPECT_EQ(ReadFile(a_), oldA_);
  EXPECT_EQ(ReadFile(b_), oldB_);
  EXPECT_EQ(ReadFile(c_), oldC_);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.qel")));
}

// Killed at any moment, every file is as it was or as it becomes, and the notebook is under one
// of its names at least.
TEST_F(MvTest, KilledPartWayEveryFileIsOldOrNew) {
  const std::string renamed = dir_.File("n.qel");
  ASSERT_EQ(RunQeltool({"mv", a_, renamed}).code, 0);
  const std::string newA = ReadFile(renamed);
  const std::string newB = ReadFile(b_);
  for (const int micros : {0, 100, 300, 600, 1000, 2000, 4000, 8000}) {
    std::filesystem::remove(renamed);
    WriteFile(a_, oldA_);
    WriteFile(b_, oldB_);
    const std::string program = QeltoolProgram();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("mv"),
                               a_.data(), const_cast<char*>(renamed.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const bool hasOld = std::filesystem::exists(a_);
    const bool hasNew = std::filesystem::exists(renamed);
    EXPECT_TRUE(hasOld || hasNew) << micros;
    if (hasOld) {
      EXPECT_EQ(ReadFile(a_), oldA_) << micros;
    }
    if (hasNew) {
      EXPECT_EQ(ReadFile(renamed), newA) << micros;
    }
    const std::string b = ReadFile(b_);
    EXPECT_TRUE(b == oldB_ || b == newB) << micros;
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      // Killed between naming a save's temporary and the exchange, or before the old copy that
      // the exchange leaves under that name is removed: the next save of the notebook removes
      // it, as the temporary of a process that no longer runs; it holds the old or new bytes.
      const std::string tail = "." + std::to_string(child) + ".0.tmp";
      if (name.size() > tail.size() && name.ends_with(tail) && name.front() == '.') {
        const std::string of = dir_.File(name.substr(1, name.size() - 1 - tail.size()));
        const std::string bytes = ReadFile(entry.path().string());
        EXPECT_TRUE((of == a_ && (bytes == oldA_ || bytes == newA)) ||
                    (of == b_ && (bytes == oldB_ || bytes == newB)) ||
                    (of == renamed && bytes == newA))
            << name << " after a kill at " << micros;
        leftovers.push_back(entry.path());
        continue;
      }
      EXPECT_TRUE(name == "a.qel" || name == "b.qel" || name == "c.qel" || name == "n.qel" ||
                  name == "sub")
          << name << " left after a kill at " << micros;
    }
    for (const auto& leftover : leftovers) std::filesystem::remove(leftover);
  }
}

}  // namespace
}  // namespace qel::test
