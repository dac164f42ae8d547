// Notebooks from standard input, pipes and special files, read by the real program under a time
// limit: a command that waits on a special file fails here instead of blocking the test run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tool_process.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Keeps one small notebook both as a file and as its bytes, so that a test can send the same
// content through a pipe. The second page has ID 3, which tells an ID from a position.
class InputStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ =
        SaveNotebook(notebook_, {Utf8Page(1, "目次", "needle one\r\n"), Utf8Page(3, "3", "x\r\n")});
  }

  TempDir dir_;
  std::string notebook_ = dir_.File("n.qel");
  std::string bytes_;
};

TEST_F(InputStreamsTest, ANotebookComesThroughStandardInputAndPipes) {
  ProgramSetup piped;
  piped.input = bytes_;
  for (const char* name : {"-", "/dev/stdin"}) {
    SCOPED_TRACE(name);
    const ProgramRun ls = RunProgram({"ls", name}, piped);
    EXPECT_EQ(ls.code, 0) << ls.err;
    // Position, ID and title, parted by tabs: the second page shows 2 and then its ID 3.
    EXPECT_EQ(ls.out, "1\t1\t目次\n2\t3\t3\n");
    // "*3" can only mean the ID here, since the notebook has just two pages.
    const ProgramRun cat = RunProgram({"cat", name, "*3"}, piped);
    EXPECT_EQ(cat.out, "x\n");
  }
  const ProgramRun grep = RunProgram({"grep", "needle", "-"}, piped);
  // Hits are listed under this name, not under the "-" of the command line.
  EXPECT_EQ(grep.out, "(standard input):1:1:needle one\n");
  // A device on standard input is refused at once.
  const ProgramRun device = RunProgram({"ls", "-"});
  EXPECT_EQ(device.code, 2);
  EXPECT_EQ(device.err, "qeltool: (standard input): neither a file nor a pipe\n");
}

TEST_F(InputStreamsTest, NoCommandWaitsOnASpecialFile) {
  const std::string fifo = dir_.File("fifo.qel");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Each would trap a plain read in its own way: opening a FIFO that has no writer blocks,
  // /dev/zero has no end, and /dev/null is empty at once.
  for (const std::string& special : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", special},
          {"cat", special, "1"},
          {"grep", "a", special},
          {"check", special},
          {"export", "--format=html", special, "-o", dir_.File("out")}}) {
      SCOPED_TRACE(args[0] + " " + special);
      ProgramSetup limited;
      // Without a limit a command that blocks would hold up the whole test run; with it, timedOut
      // tells of the failure.
      limited.seconds = 10;
      const ProgramRun run = RunProgram(args, limited);
      EXPECT_FALSE(run.timedOut);
      EXPECT_EQ(run.code, 2);
      EXPECT_THAT(run.err, HasSubstr("qeltool: " + special + ": "));
    }
  }
}

TEST_F(InputStreamsTest, AFifoWithAWriterIsReadToItsEnd) {
  const std::string fifo = dir_.File("fifo.qel");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The writer opens first and so waits for the reader, as a shell's redirection does.
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    // The open above returns once the reader has opened its end. The pause then leaves the reader
    // with a connected but empty pipe, which it must not take for the end of the input.
    usleep(200 * 1000);
    // A write to a pipe may take only part of the bytes, so the rest is sent in further rounds.
    for (std::size_t done = 0; fd >= 0 && done < bytes_.size();) {
      const ssize_t put = write(fd, bytes_.data() + done, bytes_.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    // Ends the child without the test's teardown, which belongs to the parent. It also closes the
    // pipe, and that is the end of input the reader waits for.
    _exit(0);
  }
  // Gives the child time to reach its open before the tool starts.
  usleep(50 * 1000);
  ProgramSetup limited;
  limited.seconds = 10;
  const ProgramRun run = RunProgram({"grep", "needle", fifo}, limited);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, fifo + ":1:1:needle one\n");
}

// Only 1.txt is a regular file. 2.txt links to a file outside the folder, and 3.txt to nothing,
// yet it is reported as a link and not as missing, so links are not followed. Skipped entries do
// not make the import fail.
TEST_F(InputStreamsTest, ImportTakesRegularFilesInsideTheFolderOnly) {
  const std::string pages = dir_.File("pages");
  fs::create_directory(pages);
  WriteFile(pages + "/1.txt", "ID: 1\nTitle: one\n\nfirst\n");
  WriteFile(dir_.File("secret.txt"), "secret\n");
  fs::create_symlink(dir_.File("secret.txt"), pages + "/2.txt");
  fs::create_symlink(dir_.File("gone.txt"), pages + "/3.txt");
  ASSERT_EQ(mkfifo((pages + "/4.txt").c_str(), 0600), 0);
  fs::create_directory(pages + "/5.txt");
  ProgramSetup limited;
  limited.seconds = 10;
  const ProgramRun run =
      RunProgram({"import", "--format=text", pages, "-o", dir_.File("i.qel")}, limited);
  EXPECT_FALSE(run.timedOut);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "qeltool: " + pages + "/2.txt: skipped (a symbolic link)\n" +
                         "qeltool: " + pages + "/3.txt: skipped (a symbolic link)\n" +
                         "qeltool: " + pages + "/4.txt: skipped (a special file)\n" +
                         "qeltool: " + pages + "/5.txt: skipped (a folder)\n");
  EXPECT_EQ(RunProgram({"ls", dir_.File("i.qel")}).out, "1\t1\tone\n");
  // Code 1 means no hit: the linked file's text did not get into the notebook.
  EXPECT_EQ(RunProgram({"grep", "secret", dir_.File("i.qel")}).code, 1);
}

}  // namespace
}  // namespace qel::test
