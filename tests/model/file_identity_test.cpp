/*
 * Checks how a notebook notices that its file was changed by someone else. Loading and saving
 * leave an identity in the list, which must equal what IdentifyFile finds by reading the file
 * afresh. CompareWithDisk then holds that identity against the file: the same bytes count as
 * unchanged whatever their time or inode, other bytes as changed even if size and time agree, and
 * a name that leads to no file as missing.
 */
#include "model/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "model/card_list.h"
#include "model/notebook_test_support.h"
#include "text/hash64.h"

namespace qel {
namespace {

// Digests all bytes in one go, as a reference that does not depend on how the loader splits its
// reads.
uint64_t HashOf(const std::string& bytes) {
  Hash64 hash;
  hash.Update(bytes);
  return hash.Digest();
}

// The last header field is the length of the text in bytes, 6 for "mine\r\n", and has to agree
// with the text that follows.
std::string NotebookOf(const std::string& text) {
  return "QEL@010\r\n$Title@1@T@" + std::to_string(text.size()) + "\r\n" + text;
}

// Sets the file's modification time, as a sync tool or `touch` does.
void SetTime(const std::string& path, time_t seconds, long nanoseconds) {
  // The first entry is the access time, the second the modification time.
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  // A failed ASSERT leaves just this helper, and the calling test goes on. The same holds for the
  // ASSERTs in the lambdas below.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

using FileIdentityTest = NotebookFileTest;

TEST_F(FileIdentityTest, LoadAndSaveRememberTheBytesWithoutReadingThemAgain) {
  // Sizes around the reader's buffer and read-ahead, pages taken from the buffer and the file.
  for (size_t textSize : {0u, 2u, 8000u, 8192u, 20000u, 300000u}) {
    SCOPED_TRACE(textSize);
    std::string text(textSize, 'x');
    // Overwrites the last two characters, so the size stays as listed. Size 0 is left out because
    // the subtraction would wrap around.
    if (textSize >= 2) text.replace(textSize - 2, 2, "\r\n");
    // A second page directly behind the first shows whether reading goes on at the right byte
    // after a text of this size.
    const std::string bytes = NotebookOf(text) + "$Title@2@U@2\r\n\r\n";
    const std::string path = dir_.Write("n.qel", bytes);
    ASSERT_EQ(list_.LoadFromFile(path), 0);
    FileIdentity onDisk;
    ASSERT_TRUE(IdentifyFile(path, onDisk));
    EXPECT_EQ(list_.Identity, onDisk);
    EXPECT_EQ(list_.Identity.hash, HashOf(bytes));
    EXPECT_EQ(list_.Identity.size, static_cast<int64_t>(bytes.size()));

    // Makes the saved bytes differ from the loaded ones, so an identity left over from loading
    // would fail the checks below.
    list_.Items(0).Text += "more\r\n";
    ASSERT_EQ(list_.SaveToFile(path), 0);
    ASSERT_TRUE(IdentifyFile(path, onDisk));
    EXPECT_EQ(list_.Identity, onDisk);
    EXPECT_EQ(CompareWithDisk(path, list_.Identity), DiskState::Unchanged);
  }
  list_.Clear();
  EXPECT_FALSE(list_.Identity.known);
}

TEST_F(FileIdentityTest, SecondWriterIsNoticedExactly) {
  const std::string original = NotebookOf("mine\r\n");
  const std::string path = dir_.File("n.qel");
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and get all they work on as
    // arguments.
    void (*change)(const std::string& path, const std::string& original, test::TempDir& dir);
    DiskState state;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&, const std::string&, test::TempDir&) {},
       DiskState::Unchanged},
      {"another CardList saves",
       [](const std::string& p, const std::string&, test::TempDir&) {
         // A list of its own, so that list_ keeps the identity from before this save.
         CardList other;
         ASSERT_EQ(other.LoadFromFile(p), 0);
         other.Items(0).Text = "theirs\r\n";
         ASSERT_EQ(other.SaveToFile(p), 0);
       },
       DiskState::Changed},
      {"raw write of the same size",
       [](const std::string& p, const std::string& o, test::TempDir& d) {
         std::string bytes = o;
         // Third byte from the end, the last letter before the line break: "mine" becomes "minX",
         // and the length in the header still fits.
         bytes[bytes.size() - 3] = 'X';
         d.Write("n.qel", bytes);
         SetTime(p, 1000, 0);
       },
       DiskState::Changed},
      {"raw write of the same size with the modification time put back",
       [](const std::string& p, const std::string& o, test::TempDir& d) {
         struct stat before;
         ASSERT_EQ(::stat(p.c_str(), &before), 0);
         std::string bytes = o;
         bytes[bytes.size() - 3] = 'X';
         d.Write("n.qel", bytes);
         // With both times put back and the size equal, neither size nor modification time gives
         // the change away.
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       },
       DiskState::Changed},
      {"touch only",
       [](const std::string& p, const std::string&, test::TempDir&) { SetTime(p, 1000, 5); },
       DiskState::Unchanged},
      {"replaced by rename",
       [](const std::string& p, const std::string&, test::TempDir& d) {
         ASSERT_EQ(std::rename(d.Write("new.tmp", NotebookOf("renamed\r\n")).c_str(), p.c_str()),
                   0);
       },
       DiskState::Changed},
      {"replaced by rename with the same bytes",
       [](const std::string& p, const std::string& o, test::TempDir& d) {
         // The name now leads to another file with equal content, which must not count as a
         // change.
         ASSERT_EQ(std::rename(d.Write("new.tmp", o).c_str(), p.c_str()), 0);
       },
       DiskState::Unchanged},
      {"changed and changed back",
       [](const std::string& p, const std::string& o, test::TempDir& d) {
         d.Write("n.qel", NotebookOf("other text\r\n"));
         d.Write("n.qel", o);
         SetTime(p, 2000, 0);
       },
       DiskState::Unchanged},
      {"deleted",
       [](const std::string& p, const std::string&, test::TempDir&) { ::unlink(p.c_str()); },
       DiskState::Missing},
      {"replaced by a link that leads nowhere",
       [](const std::string& p, const std::string&, test::TempDir&) {
         ::unlink(p.c_str());
         ::mkdir((p + ".d").c_str(), 0700);
         ::symlink((p + ".d/gone").c_str(), p.c_str());
       },
       DiskState::Missing},
  };
  // Unlinking first gives each case a new file instead of whatever the case before left under that
  // name, such as a link. In the first round there is nothing to unlink, and the result is
  // ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(path.c_str());
    dir_.Write("n.qel", original);
    ASSERT_EQ(list_.LoadFromFile(path), 0);
    c.change(path, original, dir_);
    FileIdentity now;
    EXPECT_EQ(CompareWithDisk(path, list_.Identity, &now), c.state);
    // The file may have a new time or inode here, but its hash must be the one remembered at load.
    if (c.state == DiskState::Unchanged) {
      EXPECT_EQ(now.hash, list_.Identity.hash);
    }
  }
}

}  // namespace
}  // namespace qel
