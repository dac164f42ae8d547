/*
 * Checks which version of a notebook's file a DiskBase gives back from Read() once the file or the
 * notebook has changed. The fixture writes a two-page file and opens it; each test then changes
 * the disk or the notebook and looks at the base. Positions count from 0, so position 0 is the
 * page with ID 1.
 */
#include "notebook/disk_base.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/notebook_bytes.h"
#include "support/temp_dir.h"

namespace qel {
namespace {

using test::NotebookBytes;
using test::WriteFile;

const std::vector<test::PageSpec> kRead = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};

class DiskBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = dir_.File("a.qel");
    WriteFile(name_, NotebookBytes(kRead));
    ASSERT_EQ(notebook_.Open(name_), 0);
  }
  test::TempDir dir_;
  std::string name_;
  Notebook notebook_;
  // Bound to notebook_, so it has to be declared after it: members are built in this order and
  // destroyed in reverse.
  DiskBase base_{notebook_};
};

// A sync tool replaces the file by a new one: the version read stays readable.
TEST_F(DiskBaseTest, TheVersionReadOutlivesAFileRenamedOverIt) {
  const std::string temp = dir_.File("sync.tmp");
  WriteFile(temp, NotebookBytes({{1, "A", "theirs\r\n"}}));
  ASSERT_EQ(std::rename(temp.c_str(), name_.c_str()), 0);
  const auto version = base_.Read();
  ASSERT_TRUE(version->Base().HasBytes());
  ASSERT_EQ(version->Base().Count(), 2);
  EXPECT_EQ(version->Base().Page(0).Text, "one\r\n");
}

// Written over in place, the bytes are gone; the hashes still tell what each side changed.
TEST_F(DiskBaseTest, AFileWrittenOverInPlaceLeavesTheHashes) {
  WriteFile(name_, NotebookBytes({{1, "A", "theirs\r\n"}}));
  const auto version = base_.Read();
  EXPECT_TRUE(version->Base().Known());
  EXPECT_FALSE(version->Base().HasBytes());
  ASSERT_EQ(version->Base().Count(), 2);
  EXPECT_TRUE(version->Base().SameText(1, "two\r\n"));
  // The file now holds "theirs" on its first page, so a false here shows that the comparison is
  // with the version opened.
  EXPECT_FALSE(version->Base().SameText(0, "theirs\r\n"));
}

TEST_F(DiskBaseTest, FollowsSavesAndForgetsANewNotebook) {
  notebook_.SetText(0, "saved\r\n");
  ASSERT_EQ(notebook_.SaveAs(name_), 0);
  const auto saved = base_.Read();
  ASSERT_TRUE(saved->Base().HasBytes());
  EXPECT_EQ(saved->Base().Page(0).Text, "saved\r\n");
  notebook_.New();
  EXPECT_FALSE(base_.Read()->Base().Known());
}

}  // namespace
}  // namespace qel
