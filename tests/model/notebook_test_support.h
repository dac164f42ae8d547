/*
 * Lets notebook tests describe a CardList as plain Page values: Fill puts them into a list, Pages
 * reads them back, and a mismatch is printed with its bytes escaped. The fixture gives each test
 * its own folder and a list whose messages are collected.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/recording_sink.h"
#include "support/temp_dir.h"

namespace qel {

struct Page {
  int32_t id;
  std::string title;
  std::string text;
  bool operator==(const Page&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Page& p) {
  return os << "{" << p.id << ", " << testing::PrintToString(p.title) << ", "
            << testing::PrintToString(p.text) << "}";
}

inline std::vector<Page> Pages(const CardList& list) {
  std::vector<Page> pages;
  for (int i = 0; i < list.Count(); ++i) {
    const CardData& c = list.Items(i);
    pages.push_back({c.ID, c.Title, c.Text});
  }
  return pages;
}

inline void Fill(CardList& list, const std::vector<Page>& pages) {
  list.Clear();
  for (const Page& p : pages) {
    const int at = list.InsertCard(list.Count());
    // The ID the new card came with leaves IDs before the page's own goes in, so IDs matches the
    // cards.
    list.IDs.RemoveID(list.Items(at).ID);
    list.Items(at).ID = p.id;
    list.IDs.AddID(p.id);
    list.Items(at).Title = p.title;
    list.Items(at).Text = p.text;
  }
}

inline std::string Fixture(const std::string& name) {
  return std::string(QEL_TEST_DATA_DIR) + "/model/" + name;
}

class NotebookFileTest : public ::testing::Test {
 protected:
  void SetUp() override { list_.SetMessageSink(&sink_); }

  test::TempDir dir_;
  // Declared before list_, so it is destroyed after it.
  RecordingSink sink_;
  CardList list_;
};

}  // namespace qel
