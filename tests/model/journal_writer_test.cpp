/*
 * Checks the recovery journals from both ends: written through JournalWriter or WriteJournalFile,
 * then found again by name as leftovers of ended processes. The writer tests submit, flush and
 * only then look at the disk, since Flush is the point after which the result is settled. Finding
 * leftovers depends on telling running processes from ended ones, so that check has a test of its
 * own, as has the choice of the recovery folder from the environment.
 */
#include "model/journal_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "model/notebook_test_support.h"
#include "model/process_state.h"
#include "model/recovery_files.h"
#include "support/leftover_journal.h"

namespace qel {
namespace {

using RecoveryFilesTest = NotebookFileTest;

using test::DeadProcess;

// Nothing creates the folder beforehand: the writer has to make the missing levels itself, the
// last with mode 0700. Only the final one of the 50 submissions is looked for, so older ones may
// be skipped.
TEST_F(RecoveryFilesTest, WriterKeepsTheNewestJournalAndRemovesIt) {
  const std::string folder = dir_.File("state/qel/recovery");
  const std::string path = folder + "/j-1.journal";
  JournalWriter writer;
  for (int i = 0; i < 50; ++i) {
    JournalData data;
    data.currentID = i;
    writer.Submit(path, data);
  }
  writer.Flush();
  JournalData read;
  ASSERT_TRUE(DecodeJournal(test::ReadFile(path), read));
  EXPECT_EQ(read.currentID, 49);
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Remove follows a Submit that may still be waiting; the removal has to win, or the journal
  // would reappear.
  writer.Submit(path, read);
  writer.Remove(path);
  writer.Flush();
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string failed;
  EXPECT_EQ(writer.TakeError(failed), 0);
  // A folder that cannot be made: the error is kept for the caller, once.
  dir_.Write("file", "");
  writer.Submit(dir_.File("file/sub/j-1.journal"), read);
  writer.Submit(dir_.File("file/sub/j-1.journal"), read);
  writer.Flush();
  // "file" is a regular file used as a folder, hence ENOTDIR. Two failed writes leave one error,
  // and taking it clears it.
  EXPECT_EQ(writer.TakeError(failed), ENOTDIR);
  EXPECT_EQ(failed, dir_.File("file/sub/j-1.journal"));
  EXPECT_EQ(writer.TakeError(failed), 0);
}

// Written as it is encoded, the pages' texts straight from the data: the same bytes.
TEST_F(RecoveryFilesTest, AJournalIsWrittenAsItEncodes) {
  JournalData data;
  data.fileName = "a.qel";
  data.currentID = 2;
  // The explicit length 7 keeps the NUL, at which a plain C string would end.
  data.pages = {{1, "A", std::string("one\r\n\0\n", 7)}, {2, "", ""}, {3, "C", "3 \n"}};
  const std::string path = dir_.File("rec/j-1.journal");
  ASSERT_EQ(WriteJournalFile(path, data), 0);
  EXPECT_EQ(test::ReadFile(path), EncodeJournal(data));
}

TEST_F(RecoveryFilesTest, LeftoversAreThoseOfEndedProcessesForThisNotebook) {
  const std::string folder = dir_.File("rec");
  ASSERT_TRUE(MakeRecoveryFolder(folder));
  const std::string notebook = dir_.Write("a.qel", "x");
  ASSERT_EQ(::symlink(notebook.c_str(), dir_.File("link.qel").c_str()), 0);
  const pid_t dead = DeadProcess();
  // One name per notebook file, whatever spelling opened it.
  EXPECT_EQ(JournalPath(folder, notebook, dead), JournalPath(folder, dir_.File("link.qel"), dead));
  EXPECT_NE(JournalPath(folder, notebook, dead), JournalPath(folder, "", dead));
  // The journals here are empty, so the listing has to go by file name alone.
  const std::string mine = dir_.Write(
      "rec/" + std::filesystem::path(JournalPath(folder, notebook, dead)).filename().string(), "");
  dir_.Write(
      "rec/" + std::filesystem::path(JournalPath(folder, notebook, ::getpid())).filename().string(),
      "");
  const std::string untitled = dir_.Write(
      "rec/" + std::filesystem::path(JournalPath(folder, "", dead)).filename().string(), "");
  dir_.Write("rec/other.txt", "");
  // With false the journal of the untitled notebook is left out; the running process's journal is
  // left out either way.
  EXPECT_EQ(LeftoverJournals(folder, notebook, false), std::vector<std::string>{mine});
  auto all = LeftoverJournals(folder, notebook, true);
  std::sort(all.begin(), all.end());
  std::vector<std::string> expected = {mine, untitled};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
  // Under its new name the journal no longer counts as a leftover.
  EXPECT_EQ(SetJournalAside(mine), mine + ".corrupt");
  EXPECT_TRUE(LeftoverJournals(folder, notebook, false).empty());
}

TEST(ProcessStateTest, AKilledProcessNotYetCollectedHasEnded) {
  EXPECT_TRUE(ProcessRuns(::getpid()));
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffers copied from the test program.
  if (child == 0) ::_exit(0);
  // Not waited for yet: a zombie, which still answers kill(pid, 0).
  for (int i = 0; i < 200 && ProcessRuns(child); ++i) ::usleep(5000);
  // Polled for up to 200 × 5 ms = 1 s, and before waitpid, which would remove the zombie.
  EXPECT_FALSE(ProcessRuns(child));
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessRuns(DeadProcess()));
}

TEST(RecoveryFolderTest, FollowsTheStateHome) {
  const char* saved = ::getenv("XDG_STATE_HOME");
  // Copied, because setenv may invalidate the pointer that getenv gave.
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(RecoveryFolder(), "/somewhere/state/qel/recovery");
  ::setenv("XDG_STATE_HOME", "relative", 1);
  // A relative state home is ignored in favour of the default below HOME.
  EXPECT_EQ(RecoveryFolder(), std::string(::getenv("HOME")) + "/.local/state/qel/recovery");
  if (saved != nullptr) {
    ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
}  // namespace qel
