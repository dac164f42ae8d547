/*
 * Checks that a recovery journal, the record of a notebook's unsaved edits, comes back unchanged
 * from encoding, is refused once its bytes are cut or altered, and can be taken from and applied
 * to a list of pages. One sample value feeds the encoding, damage and file tests. The snapshot and
 * apply tests start from a list that was just saved, so what they find unsaved comes from their
 * own edits. In them list positions count from 0, while page IDs count from 1.
 */
#include "model/recovery_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/notebook_test_support.h"
#include "support/temp_dir.h"

namespace qel {

// Found by the test's messages through the type's namespace.
void PrintTo(const JournalPage& page, std::ostream* os);
void PrintTo(const JournalPage& page, std::ostream* os) {
  *os << "{" << page.ID << ", " << testing::PrintToString(page.Title) << ", "
      << testing::PrintToString(page.Text) << "}";
}

namespace {

JournalData Sample() {
  JournalData data;
  data.pid = 4242;
  data.savedAt = 1766200000;
  data.fileName = "/notes/\x93\xfa\x96\x7b.qel";
  // The hash has its top bit set, so parsing it as a signed 64-bit number would overflow.
  data.identity = {true, 2049, 123456, 789, 1766199999123456789LL, 0xFEDCBA9876543210ULL};
  data.currentID = 7;
  data.caret = 12;
  data.hasOrder = true;
  data.order = {3, -1, 7, 2147483647};
  // The explicit length of 15 keeps the NUL after the first line, where a plain literal would end
  // after 6 bytes. Digits, line breaks and an empty title and text check that page bounds do not
  // depend on the contents.
  data.pages = {{7, "T@x", std::string("line\r\n\0bin\n3 \n", 15)},
                {-1, "", ""},
                {2147483647, "\x81\x40", "QELJOURNAL@1\n"}};
  return data;
}

TEST(RecoveryJournalTest, EncodedJournalDecodesUnchanged) {
  for (JournalData data : {Sample(), JournalData{}}) {
    JournalData decoded;
    ASSERT_TRUE(DecodeJournal(EncodeJournal(data), decoded));
    EXPECT_TRUE(decoded == data);
    // Decoded from storage that the largest text takes over.
    JournalData owned;
    ASSERT_TRUE(DecodeOwnedJournal(EncodeJournal(data), owned));
    EXPECT_TRUE(owned == data);
  }
  JournalData refused;
  EXPECT_FALSE(DecodeOwnedJournal(EncodeJournal(Sample()) + "x", refused));
}

TEST(RecoveryJournalTest, JournalCutShortOrDamagedIsRefused) {
  const std::string bytes = EncodeJournal(Sample());
  JournalData decoded;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_FALSE(DecodeJournal(bytes.substr(0, cut), decoded));
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // XOR with a nonzero value changes the byte whatever it holds, so no pass tests the intact
    // journal by chance.
    damaged[at] ^= 0x20;
    SCOPED_TRACE(at);
    ASSERT_FALSE(DecodeJournal(damaged, decoded));
  }
  EXPECT_FALSE(DecodeJournal(bytes + "x", decoded));
  EXPECT_FALSE(DecodeJournal("", decoded));
}

// The file is checked a piece at a time before the user is asked about it: what the decoder
// refuses, the check refuses too, and a whole journal gives its head.
TEST(RecoveryJournalTest, AJournalFileIsCheckedWithoutLoadingIt) {
  test::TempDir dir;
  const std::string path = dir.File("j.journal");
  const std::string bytes = EncodeJournal(Sample());
  JournalData head;
  test::WriteFile(path, bytes);
  ASSERT_TRUE(CheckJournalFile(path, head));
  EXPECT_EQ(head.pid, Sample().pid);
  EXPECT_EQ(head.savedAt, Sample().savedAt);
  EXPECT_EQ(head.fileName, Sample().fileName);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    test::WriteFile(path, bytes.substr(0, cut));
    ASSERT_FALSE(CheckJournalFile(path, head)) << cut;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] ^= 0x20;
    test::WriteFile(path, damaged);
    ASSERT_FALSE(CheckJournalFile(path, head)) << at;
  }
  EXPECT_FALSE(CheckJournalFile(dir.File("missing.journal"), head));
}

class ApplyJournalTest : public NotebookFileTest {
 protected:
  void SetUp() override {
    NotebookFileTest::SetUp();
    Fill(list_, {{1, "A", "a\r\n"}, {2, "B", "b\r\n"}, {3, "C", "c\r\n"}});
    // As a notebook stands after a load or save: nothing unsaved.
    ASSERT_EQ(list_.SaveToFile(dir_.File("n.qel")), 0);
  }
};

TEST_F(ApplyJournalTest, SnapshotHoldsEditedPagesAndTheControlsEdits) {
  list_.Items(1).Text = "b2\r\n";
  list_.MarkChanged(1);
  // Position 2 is page 3. It was not edited in the list, but the text handed over for it puts it
  // in the snapshot, next to page 2, which was marked as changed.
  JournalData data = SnapshotOf(list_, 2, 5, std::nullopt, std::string("typed\r\n"));
  EXPECT_FALSE(data.hasOrder);
  EXPECT_EQ(data.currentID, 3);
  EXPECT_EQ(data.caret, 5);
  EXPECT_EQ(data.pages, (std::vector<JournalPage>{{2, "B", "b2\r\n"}, {3, "C", "typed\r\n"}}));
  list_.Exchange(0, 2);
  // After the exchange position 0 is page 3. Its text is the list's own again, since the text
  // typed earlier went only into the first snapshot.
  data = SnapshotOf(list_, 0, 0, std::string("title"), std::nullopt);
  EXPECT_TRUE(data.hasOrder);
  EXPECT_EQ(data.order, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(data.pages, (std::vector<JournalPage>{{3, "title", "c\r\n"}, {2, "B", "b2\r\n"}}));
}

TEST_F(ApplyJournalTest, SameVersionGetsPagesOrderAndDeletionsBack) {
  // The session: page 2 edited, page 1 deleted, a new page 4 put first.
  JournalData data;
  data.currentID = 4;
  data.hasOrder = true;
  data.order = {4, 3, 2};
  data.pages = {{2, "B", "edited\r\n"}, {4, "new", "fresh\r\n"}};
  // The result is the position of the current page: page 4 stands first, so 0. Page 1 is missing
  // from the order and goes, and its ID is the next one handed out; page 3 has no entry among the
  // journal's pages and keeps its text.
  EXPECT_EQ(ApplyJournal(list_, data, false), 0);
  EXPECT_EQ(Pages(list_), (std::vector<Page>{
                              {4, "new", "fresh\r\n"}, {3, "C", "c\r\n"}, {2, "B", "edited\r\n"}}));
  EXPECT_EQ(list_.IDs.Count(), 3);
  EXPECT_EQ(list_.IDs.NewID(), 1);
  EXPECT_TRUE(list_.Items(0).Unsaved);
  EXPECT_FALSE(list_.Items(1).Unsaved);
}

TEST_F(ApplyJournalTest, ChangedFileGetsThePagesAsNewPagesAtTheEnd) {
  JournalData data;
  data.currentID = 2;
  data.hasOrder = true;
  data.order = {2};
  data.pages = {{1, "A", "mine\r\n"}, {2, "B", "mine too\r\n"}};
  // With true the order is ignored, or pages 1 and 3 would go. Journal pages 1 and 2 become 4 and
  // 5, and the current page 2 is thus found at position 4.
  EXPECT_EQ(ApplyJournal(list_, data, true), 4);
  EXPECT_EQ(Pages(list_), (std::vector<Page>{{1, "A", "a\r\n"},
                                             {2, "B", "b\r\n"},
                                             {3, "C", "c\r\n"},
                                             {4, "A", "mine\r\n"},
                                             {5, "B", "mine too\r\n"}}));
}

TEST(RecoveryJournalVersionTest, SameBytesAreTheSameVersion) {
  const FileIdentity a{true, 1, 2, 10, 100, 99};
  FileIdentity touched = a;
  // A new time and inode with the same hash still count as the same version, as after copying a
  // file back.
  touched.mtimeNs = 200;
  touched.inode = 3;
  FileIdentity other = a;
  other.hash = 98;
  EXPECT_TRUE(SameVersion(a, touched));
  EXPECT_FALSE(SameVersion(a, other));
  EXPECT_FALSE(SameVersion(a, FileIdentity{}));
  EXPECT_TRUE(SameVersion(FileIdentity{}, FileIdentity{}));
}

}  // namespace
}  // namespace qel
