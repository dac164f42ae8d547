/*
 * Checks what CardList::SaveToFile leaves on disk and in the list, both when it succeeds and when
 * it fails. Plain saves are compared byte for byte with hand-built files, or loaded again. For
 * faults, a test passes a FileOps subclass that counts the system calls, fails or shortens them,
 * or ends the process in the middle of one. Many tests also list the folder afterwards, since a
 * forgotten temporary file shows up only there. Saves by another user or by a dying process run in
 * a forked child, which reports through its exit code.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/card_list.h"
#include "model/file_identity.h"
#include "model/file_ops.h"
#include "model/notebook_test_support.h"
#include "support/leftover_journal.h"
#include "text/codec.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using NotebookWriterTest = NotebookFileTest;

// Directory order is unspecified, so the names are sorted to compare with a literal list. Hidden
// names are included, which is what makes a leftover temporary such as ".n.qel.<pid>.0.tmp"
// visible to the tests.
std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(NotebookWriterTest, WritesTheFormatAndEndsEveryTextWithCrLf) {
  // The last header field is the byte count of the text after its line end is completed:
  // "Hello\r\n" stays 7, "" becomes 2 and "a" becomes 3. "\r" also becomes 3, because a lone CR is
  // not a line end and gets both bytes after it.
  Fill(list_, {{1, "Contents", "Hello\r\n"}, {3, "Notes", ""}, {4, "", "a"}, {5, "x", "\r"}});
  const std::string path = dir_.File("n.qel");
  ASSERT_EQ(list_.SaveToFile(path), 0);
  EXPECT_EQ(test::ReadFile(path),
            "QEL@010\r\n$Title@1@Contents@7\r\nHello\r\n$Title@3@Notes@2\r\n\r\n"
            "$Title@4@@3\r\na\r\n$Title@5@x@3\r\n\r\r\n");
  // The completed line ends are stored back into the list, so memory and file agree after a save.
  EXPECT_EQ(list_.Items(1).Text, "\r\n");
  EXPECT_EQ(list_.Items(2).Text, "a\r\n");
  EXPECT_EQ(list_.FileName, path);
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"n.qel"});
}

TEST_F(NotebookWriterTest, SavedNotebookReadsBackUnchanged) {
  std::string big;
  while (big.size() < 300000) big += QEL_SJIS("長いページの本文 line ") + "\r\n";
  // Every text already ends in CR LF, so the save adds nothing and the loaded pages can equal
  // these as they stand. The second title holds 0x40, the byte of '@', as the trail byte of
  // two-byte characters, where it must not end the title. Its text holds a line that looks like a
  // header, which only the byte count keeps inside the page. Strings with a NUL are given their
  // length, since a C string would stop there.
  const std::vector<Page> pages = {
      {1, QEL_SJIS("目次"), "Hello\r\n"},
      {7, "\x81\x40\x89\x40 title", "$Title@2@fake@3\r\nnot a header\r\n"},
      {-3, "", "\r\n"},
      {2147483647, std::string("a\0b", 3), std::string("x\0y\r\n", 5)},
      {-2147483647 - 1, "big", big},
      {7, "dup", "lone \r and \n\r\n"},
      {8, "\x89\x89", "title ends with a trail byte in the lead range\r\n"},
  };
  Fill(list_, pages);
  const std::string path = dir_.File("n.qel");
  ASSERT_EQ(list_.SaveToFile(path), 0);
  CardList loaded;
  loaded.SetMessageSink(&sink_);
  ASSERT_EQ(loaded.LoadFromFile(path), 0);
  EXPECT_EQ(Pages(loaded), pages);
  EXPECT_TRUE(sink_.messages.empty());
}

// The file as the format lays it out, written by hand: the save must give these bytes, whatever
// it writes them with, and the identity of exactly these bytes.
std::string FormatBytes(const std::vector<Page>& pages) {
  std::string bytes = "QEL@010\r\n";
  for (const Page& p : pages) {
    // Completed before it is measured, so the header counts the added bytes too: "a\n" becomes
    // "a\n\r\n" and counts 4.
    const std::string text = p.text.ends_with("\r\n") ? p.text : p.text + "\r\n";
    bytes += "$Title@" + std::to_string(p.id) + "@" + p.title + "@" + std::to_string(text.size()) +
             "\r\n" + text;
  }
  return bytes;
}

TEST_F(NotebookWriterTest, RandomNotebooksSaveAsTheFormatLaysThemOut) {
  // A fixed seed gives the same notebooks on every run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(15);
  const std::string path = dir_.File("n.qel");
  // Short pieces, which are gathered, and long ones, which are written from where they lie, in
  // more than one system call takes; texts of some megabytes.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Round 0 saves an empty notebook. Rounds 1 to 3 have 5000 pages each: with texts under 200
    // bytes, then of 4096 to 4295 bytes, then of 4000 to 4199 bytes. The other rounds have 0 to 59
    // pages.
    const bool aroundGathering = round == 2 || round == 3;
    const int count = round == 0                      ? 0
                      : round == 1 || aroundGathering ? 5000
                                                      : static_cast<int>(random() % 60);
    std::vector<CardData> cards(static_cast<size_t>(count));
    std::vector<Page> pages;
    for (CardData& card : cards) {
      // The draw wraps into the signed range, so about half of the IDs are negative.
      card.ID = static_cast<int32_t>(random());
      for (int n = static_cast<int>(random() % 8); n > 0; --n)
        for (int n = static_cast<int>(random() % 4); n > 0; --n) {
          // Only whole characters and no '@' of its own, so each title reads back and the save is
          // not refused for it.
          card.Title += std::array{"a", "B", "\x81\x40"}[random() % 3];
        }
      size_t size = random() % 200;
      // In rounds 4, 9, 14 and so on, about one text in three has 500000 to 1999999 bytes.
      if (round % 5 == 4 && random() % 3 == 0) size = 500000 + random() % 1500000;
      if (aroundGathering) size = (round == 2 ? 4096 : 4000) + random() % 200;
      // About one page in fifty also gets a title of 4000 to 4199 bytes, so that titles as well as
      // texts come in both short and long forms.
      if (round == 3 && random() % 50 == 0) card.Title.assign(4000 + random() % 200, 'T');
      card.Text.assign(size, 'x');
      // Indexes 0 to 5 pick x, CR, LF, @, NUL or 0x89, never the literal's own terminator. Many
      // texts therefore end without a CR LF and have to be completed by the save.
      for (char& c : card.Text) c = "x\r\n@\0\x89"[random() % 6];
      pages.push_back({card.ID, card.Title, card.Text});
    }
    list_.ReplacePages(std::move(cards));
    // Built from pages, because cards has been moved into the list by now.
    const std::string expected = FormatBytes(pages);
    ASSERT_EQ(list_.SaveToFile(path), 0);
    ASSERT_EQ(test::ReadFile(path), expected);
    FileIdentity onDisk;
    ASSERT_TRUE(IdentifyFile(path, onDisk));
    // The identity the save leaves in the list must be the one computed afresh from the file on
    // disk.
    EXPECT_EQ(list_.Identity, onDisk);
    EXPECT_EQ(list_.Identity.size, static_cast<int64_t>(expected.size()));
    for (int i = 0; i < list_.Count(); ++i) EXPECT_TRUE(list_.Items(i).Text.ends_with("\r\n"));
  }
}

// The disk is asked to start on a large file while it is written, over ranges of that file that
// follow each other from its start, each already written; the bytes and the identity stay exact.
TEST_F(NotebookWriterTest, LargeSaveStartsWritingBackWhatItHasWritten) {
  struct Recording : FileOps {
    // Guards the fields below, so that the two overrides may be called from different threads.
    std::mutex mutex;
    int fd = -1;
    int64_t written = 0;
    std::vector<std::pair<int64_t, int64_t>> ranges;
    bool sameFile = true;
    bool alreadyWritten = true;
    ssize_t Writev(int f, const iovec* parts, int count) override {
      const ssize_t n = FileOps::Writev(f, parts, count);
      // Taken only after the write has returned, so written counts finished bytes and never those
      // still under way. Bytes sent through Write are not counted, so page data written that way
      // could make alreadyWritten false.
      const std::lock_guard lock(mutex);
      fd = f;
      written += n > 0 ? n : 0;
      return n;
    }
    void StartWriteback(int f, int64_t offset, int64_t size) override {
      const std::lock_guard lock(mutex);
      sameFile &= f == fd;
      // A range may end exactly where the finished bytes end, but not beyond: with 8000 bytes
      // written, offset 4000 and size 4000 pass, and size 4001 does not.
      alreadyWritten &= offset + size <= written;
      ranges.emplace_back(offset, size);
      FileOps::StartWriteback(f, offset, size);
    }
  };
  std::vector<Page> pages;
  // Sizes run from 0 to 6999 and then from 0 to 4999, so the texts alone make 24496500 + 12497500
  // = 36994000 bytes. That is above the 30 MiB (31457280 bytes) asked for below.
  for (int i = 0; i < 12000; ++i)
    pages.push_back({i, std::to_string(i), std::string(i % 7000, 'x')});
  Fill(list_, pages);
  const std::string path = dir_.Write("n.qel", "old");
  Recording ops;
  ASSERT_EQ(list_.SaveToFile(path, ops), 0);
  const std::string expected = FormatBytes(pages);
  ASSERT_GT(expected.size(), 30u << 20);
  EXPECT_EQ(test::ReadFile(path), expected);
  FileIdentity onDisk;
  ASSERT_TRUE(IdentifyFile(path, onDisk));
  EXPECT_EQ(list_.Identity, onDisk);
  ASSERT_FALSE(ops.ranges.empty());
  EXPECT_TRUE(ops.sameFile);
  EXPECT_TRUE(ops.alreadyWritten);
  // Each range must start where the one before it ended, the first at 0. The ranges need not reach
  // the end of the file.
  int64_t next = 0;
  for (const auto& [offset, size] : ops.ranges) {
    EXPECT_EQ(offset, next);
    EXPECT_GT(size, 0);
    next = offset + size;
  }
}

// Damaged and sound notebooks as loaded: stray lines kept in pages, texts cut short, duplicate IDs.
TEST_F(NotebookWriterTest, LoadedFixturesSaveAsTheFormatLaysThemOut) {
  const std::string path = dir_.File("n.qel");
  int saved = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QEL_TEST_DATA_DIR) + "/model")) {
    SCOPED_TRACE(entry.path().filename().string());
    // Some fixtures are not loadable by design of the loop: a non-zero code or a ConvertError
    // skips the file, and only notebooks that load are saved again.
    try {
      if (list_.LoadFromFile(entry.path().string()) != 0) continue;
    } catch (const ConvertError&) {
      continue;
    }
    // Copied before the save, which may change the texts in the list.
    const std::vector<Page> pages = Pages(list_);
    ASSERT_EQ(list_.SaveToFile(path), 0);
    EXPECT_EQ(test::ReadFile(path), FormatBytes(pages));
    FileIdentity onDisk;
    ASSERT_TRUE(IdentifyFile(path, onDisk));
    EXPECT_EQ(list_.Identity, onDisk);
    ++saved;
  }
  // Without a lower bound the test would pass even if each fixture had been skipped.
  EXPECT_GE(saved, 5);
}

TEST_F(NotebookWriterTest, LongestFileNamesStillHaveRoomForTheTemporaryFile) {
  Fill(list_, {{1, "T", "new\r\n"}});
  // 255 and 254 bytes as OS paths: ASCII, and three-byte UTF-8 characters a cut must not split.
  const std::string ascii = std::string(251, 'n') + ".qel";
  // Each of the 83 characters takes three bytes in UTF-8 but two in Shift-JIS. The name is thus 83
  // * 3 + 5 = 254 bytes on disk, while the string passed to the save has only 83 * 2 + 5 = 171. A
  // length check on the passed string would miss the limit.
  std::string kana;
  for (int i = 0; i < 83; ++i) kana += QEL_SJIS("の");
  kana += "x.qel";
  for (const std::string& name : {ascii, kana}) {
    SCOPED_TRACE(name.size());
    const std::string path = dir_.File("") + name;
    ASSERT_EQ(list_.SaveToFile(path), 0);
    ASSERT_EQ(list_.SaveToFile(path), 0);  // over the existing file
    // The second save had to place its new version beside the first, so a count of 1 shows that
    // nothing else stayed.
    EXPECT_EQ(FolderEntries(dir_.path()).size(), 1u);
    std::filesystem::remove(OsPath(path));
  }
}

TEST_F(NotebookWriterTest, TitleThatWouldNotReadBackIsRefused) {
  const std::string old = dir_.Write("n.qel", "old bytes");
  // A plain '@' would end the title early and a CR LF would end the header line. "\x89" and
  // "ok\x81" end in a lead byte, which would take the '@' that follows the title as its trail
  // byte.
  for (const char* title : {"a@b", "@", "a\r\nb", "\x89", "ok\x81"}) {
    SCOPED_TRACE(testing::PrintToString(title));
    // The first page is sound but lacks its line end. If the refusal came only after texts had
    // been completed, the check on Items(0) below would see the added CR LF.
    Fill(list_, {{1, "first", "no CR LF"}, {2, title, ""}});
    list_.FileName = "before.qel";
    EXPECT_EQ(list_.SaveToFile(old), 1);
    EXPECT_EQ(list_.SaveToFile(dir_.File("new.qel")), 1);
    EXPECT_EQ(test::ReadFile(old), "old bytes");
    EXPECT_EQ(list_.Items(0).Text, "no CR LF");
    EXPECT_EQ(list_.FileName, "before.qel");
  }
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"n.qel"});
}

// What the check says of a title is what reading a header with it gives: the same title or not.
TEST_F(NotebookWriterTest, TitleReadsBackExactlyWhenAHeaderWithItDoes) {
  std::mt19937 random(7);
  const std::string path = dir_.File("n.qel");
  int refused = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string title;
    // Zero to six pieces, so the empty title is tried as well.
    for (int n = static_cast<int>(random() % 7); n > 0; --n) {
      title += std::array<std::string, 9>{"a",       "@",    "\r",   "\n",
                                          "\x81",    "\x89", "\xFC", std::string(1, '\0'),
                                          "\x81\r\n"}[random() % 9];
    }
    SCOPED_TRACE(testing::PrintToString(title));
    dir_.Write("n.qel", "QEL@010\r\n$Title@1@" + title + "@2\r\n\r\n");
    // Stays false when the load throws, so a title that makes the file unreadable counts as one
    // that does not read back.
    bool same = false;
    try {
      // A title can also fail by moving the page's borders, so the page count and the text are
      // compared along with the title.
      same = list_.LoadFromFile(path) == 0 && list_.Count() == 1 && list_.Items(0).Title == title &&
             list_.Items(0).Text == "\r\n";
    } catch (const ConvertError&) {
    }
    EXPECT_EQ(TitleReadsBack(title), same);
    refused += !same;
  }
  // Both outcomes must be common among the 1000 titles. If nearly all were accepted or nearly all
  // refused, a check that gave one fixed answer could hardly be told from a right one.
  EXPECT_GT(refused, 150);
  EXPECT_LT(refused, 850);
}

TEST_F(NotebookWriterTest, TargetsThatCannotBeWrittenGiveCode1) {
  std::filesystem::create_directory(dir_.File("folder"));
  const std::string old = dir_.Write("n.qel", "old bytes");
  ASSERT_EQ(::link(old.c_str(), dir_.File("other-name.qel").c_str()), 0);
  Fill(list_, {{1, "T", "new\r\n"}});
  // A marker value: a refused save must leave the name of the current notebook as it was.
  list_.FileName = "before.qel";
  EXPECT_EQ(list_.SaveToFile(dir_.File("folder")), 1);
  EXPECT_EQ(list_.SaveToFile(dir_.File("no-such-folder/n.qel")), 1);
  // Several hard links: refused rather than split from the other names.
  EXPECT_EQ(list_.SaveToFile(old), 1);
  EXPECT_EQ(test::ReadFile(old), "old bytes");
  EXPECT_EQ(list_.FileName, "before.qel");
  EXPECT_EQ(FolderEntries(dir_.path()),
            (std::vector<std::string>{"folder", "n.qel", "other-name.qel"}));
}

TEST_F(NotebookWriterTest, ReadOnlyFileIsNotReplaced) {
  // Replacing a file by a rename needs write permission on the folder, not on the file, so mode
  // 0444 alone would not stop it. The save has to ask through Access, which is why a refusal there
  // must be enough to give code 1.
  const std::string old = dir_.Write("n.qel", "old bytes");
  ::chmod(old.c_str(), 0444);
  // The system's answer for the owner; root may write anything, so ask the seam as well.
  struct NoWriteAccess : FileOps {
    int Access(const std::string&, int) override {
      errno = EACCES;
      return -1;
    }
  } denied;
  Fill(list_, {{1, "T", "new\r\n"}});
  EXPECT_EQ(list_.SaveToFile(old, denied), 1);
  if (::geteuid() != 0) {
    EXPECT_EQ(list_.SaveToFile(old), 1);
  }
  EXPECT_EQ(test::ReadFile(old), "old bytes");
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"n.qel"});
}

TEST_F(NotebookWriterTest, KeepsPermissionsAndWritesThroughSymbolicLinks) {
  std::filesystem::create_directory(dir_.File("real"));
  const std::string target = dir_.Write("real/n.qel", "old bytes");
  ::chmod(target.c_str(), 0640);
  // Relative link targets are resolved from the folder that holds the link, not from the working
  // directory. link2.qel leads through link.qel to real/n.qel, so two steps have to be followed.
  std::filesystem::create_symlink("real/n.qel", dir_.File("link.qel"));
  std::filesystem::create_symlink("link.qel", dir_.File("link2.qel"));
  std::filesystem::create_symlink("real/absent.qel", dir_.File("dangling.qel"));
  Fill(list_, {{1, "T", "new\r\n"}});

  ASSERT_EQ(list_.SaveToFile(dir_.File("link2.qel")), 0);
  // The list remembers the name it was given, not the file at the end of the links.
  EXPECT_EQ(list_.FileName, dir_.File("link2.qel"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("link2.qel")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("link.qel")));
  EXPECT_EQ(test::ReadFile(target), "QEL@010\r\n$Title@1@T@5\r\nnew\r\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // The link's target does not exist yet: the save must create it in real/ and leave the link in
  // place.
  ASSERT_EQ(list_.SaveToFile(dir_.File("dangling.qel")), 0);
  EXPECT_EQ(test::ReadFile(dir_.File("real/absent.qel")), test::ReadFile(target));
  EXPECT_EQ(FolderEntries(dir_.File("real")), (std::vector<std::string>{"absent.qel", "n.qel"}));
  EXPECT_EQ(FolderEntries(dir_.path()),
            (std::vector<std::string>{"dangling.qel", "link.qel", "link2.qel", "real"}));
}

// A notebook shared through its group stays shared: the new version takes the old one's owner
// and group where the saver may set them, and a saver who cannot keep the group is told.
TEST_F(NotebookWriterTest, KeepsOwnerAndGroupOrSaysThatTheGroupIsLost) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root: only root can give the test file another owner and group";
  }
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kShared = 100;  // a group that nobody does not belong to
  const std::string path = dir_.Write("n.qel", "old bytes");
  // The mode is set after the owner, because a change of owner can clear the set-group-ID bit in
  // 02660.
  ASSERT_EQ(::chown(path.c_str(), kNobody, kShared), 0);
  ::chmod(path.c_str(), 02660);
  Fill(list_, {{1, "T", "new\r\n"}});
  ASSERT_EQ(list_.SaveToFile(path), 0);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kShared);
  EXPECT_EQ(st.st_mode & 07777, 02660u);
  EXPECT_TRUE(sink_.messages.empty());

  // Saved by nobody, who may write the file but is not in its group.
  ::chmod(path.c_str(), 0666);
  ::chmod(dir_.path().c_str(), 0777);
  // The child gives up its rights for good, which the test process itself must not do. It leaves
  // through _exit, so neither gtest's reporting nor the fixture's destructors run a second time.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The groups go before the user: once the process is no longer root it may not change them.
    // Clearing the supplementary groups makes sure that kShared is not among them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(10);
    }
    CardList list;
    RecordingSink sink;
    list.SetMessageSink(&sink);
    Fill(list, {{1, "T", "by nobody\r\n"}});
    if (list.SaveToFile(path) != 0) ::_exit(11);
    // Compared as a prefix: how the lost group is named after these words is left open.
    const std::string expected = QEL_SJIS("ファイルのグループを保てませんでした") + "\r\n" + path +
                                 "\r\n" + QEL_SJIS("グループ ");
    ::_exit(sink.messages.size() == 1 && sink.messages[0].starts_with(expected) ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot become nobody, 11: the save failed, 12: no "
                                       "warning of the lost group";
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(test::ReadFile(path), "QEL@010\r\n$Title@1@T@11\r\nby nobody\r\n");
  EXPECT_EQ(st.st_uid, kNobody);
  // The new version belongs to the saver's own group, which is the loss the message reports.
  EXPECT_EQ(st.st_gid, kNobody);
}

// Counts the calls and makes the failAt-th one fail with EIO (a write with ENOSPC); can also cut
// every write short (a gathering write to the start of its first part) or act as a file system
// without exchange or without unnamed files.
class FaultyOps : public FileOps {
 public:
  // Counted from 1. With 0 no call matches, so the save runs through and calls ends as the total.
  int failAt = 0;
  int calls = 0;
  // 0 means no limit.
  size_t maxWrite = 0;
  bool noExchange = false;
  bool noUnnamedFiles = false;

  int Open(const std::string& p, int f, mode_t m) override {
    if (Fails()) return -1;
    // O_TMPFILE contains the bits of O_DIRECTORY, so the whole mask is compared. A test for any
    // common bit would also refuse the opening of a folder. The refused open has already been
    // counted above.
    if (noUnnamedFiles && (f & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return FileOps::Open(p, f, m);
  }
  ssize_t Write(int fd, const char* d, size_t n) override {
    if (Fails(ENOSPC)) return -1;
    return FileOps::Write(fd, d, maxWrite != 0 && n > maxWrite ? maxWrite : n);
  }
  ssize_t Writev(int fd, const iovec* parts, int count) override {
    if (Fails(ENOSPC)) return -1;
    if (maxWrite == 0) return FileOps::Writev(fd, parts, count);
    // Calls the base Write directly, since this class's own would count the call a second time.
    // The caller gets a count that may end inside the first part and has to go on from there.
    return FileOps::Write(fd, static_cast<const char*>(parts[0].iov_base),
                          std::min(parts[0].iov_len, maxWrite));
  }
  int Fsync(int fd) override { return Fails() ? -1 : FileOps::Fsync(fd); }
  int Close(int fd) override {
    // Like the system, a failing close still releases the descriptor.
    if (Fails()) {
      FileOps::Close(fd);
      return -1;
    }
    return FileOps::Close(fd);
  }
  int Fchmod(int fd, mode_t m) override { return Fails() ? -1 : FileOps::Fchmod(fd, m); }
  int Fstat(int fd, struct stat& st) override { return Fails() ? -1 : FileOps::Fstat(fd, st); }
  int Lstat(const std::string& p, struct stat& st) override {
    return Fails() ? -1 : FileOps::Lstat(p, st);
  }
  int ReadLink(const std::string& p, std::string& t) override {
    return Fails() ? -1 : FileOps::ReadLink(p, t);
  }
  int Access(const std::string& p, int m) override { return Fails() ? -1 : FileOps::Access(p, m); }
  int Rename(const std::string& a, const std::string& b, unsigned flags) override {
    if (Fails()) return -1;
    // Refuses a rename with any flag, so only a plain rename gets through.
    if (noExchange && flags != 0) {
      errno = EINVAL;
      return -1;
    }
    return FileOps::Rename(a, b, flags);
  }
  int Unlink(const std::string& p) override { return Fails() ? -1 : FileOps::Unlink(p); }
  int LinkFd(int fd, const std::string& p) override {
    return Fails() ? -1 : FileOps::LinkFd(fd, p);
  }

 private:
  // Each override calls this once, before the real call, because failAt picks a call by its number
  // and a missed or doubled count would shift them all. A FileOps method without an override here,
  // such as StartWriteback, is not counted and cannot be made to fail.
  bool Fails(int error = EIO) {
    // Only the one call fails. Those after it work again, so the save is able to clean up behind
    // itself.
    if (++calls != failAt) return false;
    errno = error;
    return true;
  }
};

class SaveFaultTest : public NotebookFileTest {
 protected:
  void SetUp() override {
    // Needed because this override replaces the base SetUp, which connects the sink.
    NotebookFileTest::SetUp();
    // One text of 200002 bytes, then 2998 short pages, then 700 long ones, so that short and long
    // pieces both reach the writer.
    std::vector<Page> pages = {{1, "big", std::string(200000, 'b') + "\r\n"}};
    for (int i = 2; i < 3000; ++i) {
      // Appended rather than "p" + std::to_string(i): GCC 12 at -O3 inlines that insert and
      // raises a false -Wrestrict on it.
      std::string title = "p";
      title += std::to_string(i);
      pages.push_back({i, std::move(title), "text\r\n"});
    }
    // Enough long pieces for more than one batch: those after the first are written while the
    // next is gathered.
    for (int i = 3000; i < 3700; ++i) pages.push_back({i, "long", std::string(5000, 'l')});
    Fill(list_, pages);
  }

  // Saves once without a fault and gives the bytes written and the number of calls made.
  int CountCalls(const std::string& path, std::string& written, bool noUnnamedFiles = false) {
    FaultyOps ops;
    ops.noUnnamedFiles = noUnnamedFiles;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(list_.SaveToFile(path, ops), 0);
    written = test::ReadFile(path);
    return ops.calls;
  }
};

TEST_F(SaveFaultTest, FailingAnyCallLeavesTheOldFileByteIdentical) {
  const std::string path = dir_.File("n.qel");
  const std::string old = "QEL@010\r\n$Title@9@old@2\r\n\r\n";
  // Run before each save, since a save that succeeds replaces content, mode and FileName. The
  // unusual mode 0604 makes it plain whether permissions were carried over or merely created by
  // default.
  auto writeOld = [&] {
    dir_.Write("n.qel", old);
    ::chmod(path.c_str(), 0604);
    list_.FileName = "before.qel";
  };
  for (bool noUnnamedFiles : {false, true}) {
    SCOPED_TRACE(noUnnamedFiles ? "named temporary" : "unnamed temporary");
    // The counting save must also find an old file: replacing one takes other calls than creating
    // one, and total has to fit the loop below.
    writeOld();
    std::string expected;
    const int total = CountCalls(path, expected, noUnnamedFiles);
    ASSERT_GT(total, 10);
    std::vector<int> succeeded;
    for (int k = 1; k <= total; ++k) {
      SCOPED_TRACE("failing call " + std::to_string(k));
      writeOld();
      FaultyOps ops;
      ops.failAt = k;
      ops.noUnnamedFiles = noUnnamedFiles;
      // Stays -1 when the save throws, so an exception is judged as a failed save below, like a
      // non-zero code.
      int code = -1;
      try {
        code = list_.SaveToFile(path, ops);
      } catch (const InOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
      }
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0604u);
      std::vector<std::string> entries = FolderEntries(dir_.path());
      if (code == 0) {
        succeeded.push_back(k);
        EXPECT_EQ(test::ReadFile(path), expected);
        EXPECT_EQ(list_.FileName, path);
        // The new version was in place and synced; an old copy left beside it loses nothing.
        for (const std::string& name : entries) {
          if (name != "n.qel") {
            EXPECT_EQ(test::ReadFile(dir_.File(name)), old);
            std::filesystem::remove(dir_.File(name));
          }
        }
      } else {
        EXPECT_EQ(entries, std::vector<std::string>{"n.qel"});
        EXPECT_EQ(test::ReadFile(path), old);
        EXPECT_EQ(list_.FileName, "before.qel");
      }
    }
    // Only the calls after the folder sync (removing the old copy, looking at the new file's
    // change time, closing the folder) may fail without failing the save.
    EXPECT_EQ(succeeded, (std::vector<int>{total - 2, total - 1, total}));
  }
}

TEST_F(SaveFaultTest, FailingAnyCallOnANewFileLeavesNoFile) {
  const std::string path = dir_.File("n.qel");
  for (bool noUnnamedFiles : {false, true}) {
    SCOPED_TRACE(noUnnamedFiles ? "named temporary" : "unnamed temporary");
    std::string expected;
    const int total = CountCalls(path, expected, noUnnamedFiles);
    // Each round must start without a file, or the save would take the calls for replacing one and
    // total would not fit.
    std::filesystem::remove(path);
    for (int k = 1; k <= total; ++k) {
      SCOPED_TRACE("failing call " + std::to_string(k));
      FaultyOps ops;
      ops.failAt = k;
      ops.noUnnamedFiles = noUnnamedFiles;
      int code = -1;
      try {
        code = list_.SaveToFile(path, ops);
      } catch (const InOutError&) {
      }
      // A late failure can still give code 0; the file must then be complete. It is removed here,
      // so that the folder check below holds for both outcomes and catches only leftovers.
      if (code == 0) {
        EXPECT_EQ(test::ReadFile(path), expected);
        std::filesystem::remove(path);
      }
      EXPECT_TRUE(FolderEntries(dir_.path()).empty());
    }
  }
}

TEST_F(SaveFaultTest, ShortWritesAndFileSystemsWithoutExchangeStillSaveEverything) {
  std::string expected;
  CountCalls(dir_.File("probe.qel"), expected);
  const std::string path = dir_.Write("n.qel", "old");
  FaultyOps ops;
  // The first text alone has 200002 bytes, so it takes at least 201 calls, most of which stop
  // inside a piece.
  ops.maxWrite = 1000;
  ops.noExchange = true;
  ASSERT_EQ(list_.SaveToFile(path, ops), 0);
  EXPECT_EQ(test::ReadFile(path), expected);
  EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"n.qel", "probe.qel"}));
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// A process that dies while it saves, as a kill would end it: its Write never returns.
class DyingOps : public FileOps {
 public:
  bool noUnnamedFiles = false;
  int Open(const std::string& p, int f, mode_t m) override {
    if (noUnnamedFiles && (f & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return FileOps::Open(p, f, m);
  }
  ssize_t Write(int fd, const char* d, size_t n) override {
    // Half of the data reaches the file before the process ends, so a target written in place
    // would be seen damaged. _exit runs no destructors, hence no clean-up by the save.
    FileOps::Write(fd, d, n / 2);
    ::_exit(9);
  }
  ssize_t Writev(int fd, const iovec* parts, int) override {
    // Goes through this class's Write, so the process ends whichever of the two calls the save
    // makes first.
    return Write(fd, static_cast<const char*>(parts[0].iov_base), parts[0].iov_len);
  }
};

using test::DeadProcess;

TEST_F(SaveFaultTest, SaveKilledWhileWritingLeavesNoTemporaryBehindForLong) {
  const std::string path = dir_.Write("n.qel", "old");
  for (bool noUnnamedFiles : {false, true}) {
    SCOPED_TRACE(noUnnamedFiles ? "named temporary" : "unnamed temporary");
    const pid_t child = ::fork();
    if (child == 0) {
      DyingOps dying;
      dying.noUnnamedFiles = noUnnamedFiles;
      // Should return never; if it does, the exit code 0 below differs from the 9 of DyingOps and
      // the test stops.
      list_.SaveToFile(path, dying);
      ::_exit(0);
    }
    int status = 0;
    // Waiting also releases the child's process ID. Until then an ended child still holds it and
    // could pass for a running process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(test::ReadFile(path), "old");
    // Only a file system without unnamed files has anything to leave.
    EXPECT_EQ(FolderEntries(dir_.path()).size(), noUnnamedFiles ? 2u : 1u);
    FaultyOps ops;
    ops.noUnnamedFiles = noUnnamedFiles;
    const std::string expected = [&] {
      std::string bytes;
      // The probe is saved under another name, so the child's temporary is left for the save of
      // n.qel to remove.
      CountCalls(dir_.File("probe.qel"), bytes);
      std::filesystem::remove(dir_.File("probe.qel"));
      return bytes;
    }();
    ASSERT_EQ(list_.SaveToFile(path, ops), 0);
    EXPECT_EQ(test::ReadFile(path), expected);
    EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"n.qel"});
    dir_.Write("n.qel", "old");
  }
}

TEST_F(NotebookWriterTest, SaveRemovesOnlyTemporariesOfThisTargetWhoseProcessHasEnded) {
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  // A temporary is named "." + target + "." + process ID + "." + number + ".tmp". If the dead
  // process had ID 4242, ".n.qel.4242.17.tmp" would go, while ".n.qel.x4242.0.tmp" stays because
  // "x4242" is not a process ID.
  const std::vector<std::string> kept = {
      ".n.qel." + alive + ".0.tmp",     // its process still runs
      ".n.qel." + self + ".1.tmp",      // this process's: may hold the only old copy
      ".other.qel." + dead + ".0.tmp",  // another target's
      "n.qel." + dead + ".0.tmp",       // not hidden
      ".n.qel." + dead + ".0.tmpx",     // not one of ours
      ".n.qel.x" + dead + ".0.tmp",
  };
  for (const std::string& name : kept) dir_.Write(name, "keep");
  dir_.Write(".n.qel." + dead + ".0.tmp", "stale");
  dir_.Write(".n.qel." + dead + ".17.tmp", "stale");
  Fill(list_, {{1, "T", "new\r\n"}});
  ASSERT_EQ(list_.SaveToFile(dir_.File("n.qel")), 0);
  std::vector<std::string> expected = kept;
  expected.push_back("n.qel");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(dir_.path()), expected);
}

TEST_F(NotebookWriterTest, FailedSaveSaysWhyInJapanese) {
  std::filesystem::create_directory(dir_.File("folder"));
  const std::string linked = dir_.Write("linked.qel", "old");
  ASSERT_EQ(::link(linked.c_str(), dir_.File("other-name.qel").c_str()), 0);
  struct Refusing : FileOps {
    int error = 0;
    int Access(const std::string&, int) override {
      errno = error;
      return -1;
    }
  };
  Refusing readOnly;
  readOnly.error = EROFS;
  Refusing denied;
  denied.error = EACCES;
  const std::string existing = dir_.Write("n.qel", "old");
  struct Case {
    std::string name;
    FileOps& ops;
    const char* reason;
  };
  // The reasons are written in UTF-8 and converted for the comparison, since SaveFailure holds
  // CP932. The name of 256 bytes is one longer than the longest a file may have.
  const Case cases[] = {
      {dir_.File("missing/n.qel"), SystemFileOps(), "フォルダがありません"},
      {dir_.File(std::string(256, 'n')), SystemFileOps(), "ファイル名が長すぎます"},
      {dir_.File("folder"), SystemFileOps(), "同じ名前のフォルダがあります"},
      {linked, SystemFileOps(), "ほかの名前 (ハードリンク) もあるファイルです"},
      {existing, readOnly, "読み取り専用のファイルシステムです"},
      {existing, denied, "書き込む権限がありません"},
  };
  Fill(list_, {{1, "T", "new\r\n"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(list_.SaveToFile(c.name, c.ops), 1);
    EXPECT_EQ(list_.SaveFailure, ToCp932(c.reason));
  }
  Fill(list_, {{1, "a@b", ""}});
  EXPECT_EQ(list_.SaveToFile(existing), 1);
  EXPECT_EQ(list_.SaveFailure, QEL_SJIS("保存できない文字 (@ や改行) を含むタイトルがあります"));
  Fill(list_, {{1, "T", "new\r\n"}});
  ASSERT_EQ(list_.SaveToFile(existing), 0);
  // The refused title just before had left a reason here, so this shows that a successful save
  // clears it.
  EXPECT_TRUE(list_.SaveFailure.empty());
}

TEST_F(SaveFaultTest, ErrorPartWaySaysWhyInJapanese) {
  const std::string path = dir_.File("n.qel");
  std::string expected;
  const int total = CountCalls(path, expected);
  // The writes fail with ENOSPC, everything else with EIO.
  bool sawFull = false;
  bool sawIo = false;
  for (int k = 1; k <= total; ++k) {
    FaultyOps ops;
    ops.failAt = k;
    try {
      list_.SaveToFile(path, ops);
    } catch (const InOutError& e) {
      const std::string message = e.what();
      // Exactly one byte stands before the path in the message.
      EXPECT_EQ(message.find(path), 1u);
      // Gathered over all rounds, since one failing call gives one reason only. Rounds that return
      // a code instead of throwing add nothing.
      sawFull |= message.ends_with(QEL_SJIS("の書き込みエラー: ディスクがいっぱいです"));
      sawIo |= message.ends_with(QEL_SJIS("の書き込みエラー: 入出力エラーです"));
    }
  }
  EXPECT_TRUE(sawFull);
  EXPECT_TRUE(sawIo);
}

}  // namespace
}  // namespace qel
