/*
 * Exercises the page list of a notebook: how IDs are handed out and freed, how pages are found,
 * swapped and removed, and what happens at indices outside the list. The fixture installs a
 * recording sink before each test, so a test can check both the state of the list and the messages
 * it raised. Most tests start from NewNotebook, whose pages get the IDs 1, 2, 3 and so on in page
 * order.
 */
#include "model/card_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/recording_sink.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// Lists the IDs in page order, which inserts and swaps can make differ from ascending order.
std::vector<int32_t> PageIDs(const CardList& list) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i).ID);
  return ids;
}

class CardListTest : public ::testing::Test {
 protected:
  // A new notebook, as the main window makes it, with pages up to the given count.
  void NewNotebook(int pages) {
    // Clearing also drops the file name and the IDs in use, so numbering starts again at 1.
    list_.Clear();
    // Inserted whatever the count asked for, so even NewNotebook(0) leaves one page.
    list_.InsertCard(0);
    while (list_.Count() < pages) list_.InsertCard(list_.Count());
  }

  // Declared before the list that is given its address, so it is destroyed after it.
  RecordingSink sink_;
  CardList list_;
  void SetUp() override { list_.SetMessageSink(&sink_); }
};

TEST_F(CardListTest, NewNotebookHoldsOneEmptyPageWithID1) {
  EXPECT_EQ(list_.Count(), 0);
  list_.FileName = "old.qel";
  NewNotebook(1);
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Items(0).ID, 1);
  EXPECT_EQ(list_.Items(0).Title, "");
  EXPECT_EQ(list_.Items(0).Text, "");
  EXPECT_EQ(list_.FileName, "");
  EXPECT_EQ(list_.IDs.Count(), 1);
}

// Without page 2 the IDs in use are 1 and 3, so the next page gets 2 again. With 1 to 3 taken, the
// one after that gets 4, although it is inserted at the front.
TEST_F(CardListTest, FreedIDIsGivenToTheNextNewPage) {
  NewNotebook(3);
  EXPECT_EQ(PageIDs(list_), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(list_.RemoveCard(list_.IndexOfID(2)));
  EXPECT_EQ(list_.InsertCard(1), 1);
  EXPECT_EQ(PageIDs(list_), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list_.InsertCard(0), 0);
  EXPECT_EQ(PageIDs(list_), (std::vector<int32_t>{4, 1, 2, 3}));
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(CardListTest, RemovingTheOnlyPageLeavesAFreshPage) {
  NewNotebook(2);
  list_.RemoveCard(0);
  // The page left over here has ID 2. Its title makes sure that the next removal puts a new page
  // in its place, with ID 1 and no title.
  list_.Items(0).Title = "kept";
  EXPECT_TRUE(list_.RemoveCard(0));
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Items(0).ID, 1);
  EXPECT_EQ(list_.Items(0).Title, "");
  EXPECT_EQ(list_.IDs.Count(), 1);
}

TEST_F(CardListTest, RemoveCardOutsideTheListBeepsAndNamesTheIndex) {
  NewNotebook(2);
  // The nearest wrong index on either side of a list of two.
  for (int index : {-1, 2}) {
    sink_.messages.clear();
    EXPECT_FALSE(list_.RemoveCard(index));
    EXPECT_EQ(sink_.messages,
              (std::vector<std::string>{
                  "<beep>", QEL_SJIS("CardList.RemoveCard インデックスが有効範囲に無い") +
                                "\r\nindex:" + std::to_string(index)}));
    EXPECT_EQ(PageIDs(list_), (std::vector<int32_t>{1, 2}));
  }
  // On an empty list the removal is refused too, but without a beep or a message.
  list_.Clear();
  sink_.messages.clear();
  EXPECT_FALSE(list_.RemoveCard(0));
  EXPECT_TRUE(sink_.messages.empty());
}

// Titles match by case and to the last blank. An empty title is searched for like any other: it
// finds page 0 while that has no title, and nothing once it is named.
TEST_F(CardListTest, IndexOfTitleAndIDFindTheFirstExactMatch) {
  NewNotebook(4);
  list_.Items(1).Title = "Notes";
  list_.Items(2).Title = "Notes";
  list_.Items(3).Title = "notes";
  EXPECT_EQ(list_.IndexOfTitle("Notes"), 1);
  EXPECT_EQ(list_.IndexOfTitle("notes"), 3);
  EXPECT_EQ(list_.IndexOfTitle("Notes "), -1);
  EXPECT_EQ(list_.IndexOfTitle(""), 0);
  list_.Items(0).Title = "x";
  EXPECT_EQ(list_.IndexOfTitle(""), -1);
  EXPECT_EQ(list_.IndexOfID(3), 2);
  EXPECT_EQ(list_.IndexOfID(9), -1);
}

TEST_F(CardListTest, ExchangeMovesPagesWithTheirIDs) {
  NewNotebook(3);
  CardData& first = list_.Items(0);
  first.Text = "first";
  list_.Exchange(0, 2);
  EXPECT_EQ(PageIDs(list_), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(list_.IndexOfID(1), 2);
  EXPECT_EQ(&list_.Items(2), &first);  // references follow their page
  EXPECT_EQ(list_.Items(2).Text, "first");
}

TEST_F(CardListTest, IndicesOutsideTheirRangeThrow) {
  NewNotebook(2);
  EXPECT_THROW(list_.Items(2), std::out_of_range);
  EXPECT_THROW(list_.Items(-1), std::out_of_range);
  EXPECT_THROW(list_.Exchange(0, 2), std::out_of_range);
  EXPECT_THROW(list_.InsertCard(3), std::out_of_range);
  EXPECT_THROW(list_.InsertCard(-1), std::out_of_range);
  EXPECT_EQ(list_.IDs.Count(), 2);  // no ID was taken for the refused insert
  // An index equal to the count appends, so 2 is valid here although Items(2) threw.
  EXPECT_EQ(list_.InsertCard(2), 2);
}

}  // namespace
}  // namespace qel
