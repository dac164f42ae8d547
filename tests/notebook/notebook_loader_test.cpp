#include "notebook/notebook_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/message_sink.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "support/notebook_bytes.h"
#include "support/temp_dir.h"

namespace qel {
namespace {

using test::NotebookBytes;
using test::PageSpec;
using test::WriteFile;

class Warnings : public MessageSink {
 public:
  void Warning(const std::string& text) override { texts.push_back(text); }
  void ExclamationBeep() override {}
  std::vector<std::string> texts;
};

struct Loaded {
  std::vector<CardData> pages;
  std::vector<int32_t> ids;
  FileIdentity identity;
  std::vector<std::string> warnings;
  std::vector<PageHash> hashes;  // of the version on disk, as read
};

std::vector<int32_t> IdsOf(const CardList& list) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list.IDs.Count(); ++i) ids.push_back(list.IDs[i]);
  return ids;
}

Loaded Snapshot(const Notebook& notebook, const Warnings& warnings) {
  Loaded loaded;
  for (int i = 0; i < notebook.Count(); ++i) loaded.pages.push_back(notebook.Page(i));
  loaded.ids = IdsOf(notebook.Pages());
  loaded.identity = notebook.DiskVersion();
  loaded.warnings = warnings.texts;
  return loaded;
}

void ExpectSame(const Loaded& a, const Loaded& b) {
  ASSERT_EQ(a.pages.size(), b.pages.size());
  for (size_t i = 0; i < a.pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.pages[i].ID, b.pages[i].ID);
    EXPECT_EQ(a.pages[i].Title, b.pages[i].Title);
    EXPECT_EQ(a.pages[i].Text, b.pages[i].Text);
    EXPECT_EQ(a.pages[i].Unsaved, b.pages[i].Unsaved);
  }
  EXPECT_EQ(a.ids, b.ids);
  EXPECT_EQ(a.identity, b.identity);
  EXPECT_EQ(a.warnings, b.warnings);
  ASSERT_EQ(a.hashes.size(), b.hashes.size());
  for (size_t i = 0; i < a.hashes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.hashes[i].id, b.hashes[i].id);
    EXPECT_EQ(a.hashes[i].title, b.hashes[i].title);
    EXPECT_EQ(a.hashes[i].text, b.hashes[i].text);
  }
}

class NotebookLoaderTest : public ::testing::Test {
 protected:
  // The notebook opened in one read, and in two steps.
  Loaded Whole(const std::string& name) {
    Notebook notebook;
    Warnings warnings;
    notebook.SetMessageSink(&warnings);
    EXPECT_EQ(notebook.Open(name), 0);
    Loaded loaded = Snapshot(notebook, warnings);
    loaded.hashes = HashPages(PagesOf(notebook.Pages()));
    return loaded;
  }
  Loaded InParts(const std::string& name) {
    Notebook notebook;
    Warnings warnings;
    notebook.SetMessageSink(&warnings);
    NotebookLoader loader(name);
    EXPECT_EQ(loader.Result(), 0);
    notebook.OpenFirstPart(loader);
    if (notebook.Loading()) {
      EXPECT_EQ(notebook.Count(), 1);
      EXPECT_FALSE(notebook.DiskVersion().known);
      EXPECT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
      notebook.FinishOpen(loader);
    }
    EXPECT_FALSE(notebook.Loading());
    Loaded loaded = Snapshot(notebook, warnings);
    loaded.hashes = loader.TakeHashes();
    return loaded;
  }

  test::TempDir dir_;
  std::atomic<bool> cancel_{false};
};

// Sound and damaged files alike: the same pages, IDs, identity and warnings as one read gives,
// and the hashes of the pages as read.
TEST_F(NotebookLoaderTest, GivesWhatOneReadGives) {
  const std::string sound =
      NotebookBytes({{3, "A", "one\r\n"}, {1, "B", "two\r\nlines\r\n"}, {3, "C", ""}});
  // Large enough for the heap to be grown for it.
  std::vector<PageSpec> many;
  for (int i = 0; i < 12000; ++i) {
    many.push_back(
        {(i * 7919) % 12000 + 1, "P" + std::to_string(i), std::string(480, 'a' + i % 26) + "\r\n"});
  }
  const std::string large = NotebookBytes(many);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"sound", sound},
      {"one page", NotebookBytes({{7, "only", "text\r\n"}})},
      {"no page", "QEL@010\r\n"},
      {"lines before the first page", "QEL@010\r\nstray\r\n" + sound.substr(9)},
      {"lines between pages", NotebookBytes({{1, "A", "one\r\n"}}) + "stray\r\n" +
                                  NotebookBytes({{2, "B", "two\r\n"}}).substr(9)},
      {"cut inside the last page", sound.substr(0, sound.size() - 12)},
      {"no final line end", sound + "$Title@9@X@0"},
      {"large, with lines between pages and cut short",
       large.substr(0, large.size() / 2) + "stray\r\n" +
           large.substr(large.size() / 2, large.size() / 2 - 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir_.Write("n.qel", c.bytes);
    ExpectSame(InParts(name), Whole(name));
  }
}

class Events : public NotebookListener {
 public:
  void Loaded(LoadReason) override { told += "loaded "; }
  void Renamed() override { told += "renamed "; }
  void ModifiedChanged(bool modified) override { told += modified ? "modified " : "saved "; }
  std::string told;
};

// Listeners hear what an open tells, and once more when the rest is in.
TEST_F(NotebookLoaderTest, TellsWhatAnOpenTells) {
  for (const std::string& bytes : {NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two\r\n"}}),
                                   std::string("QEL@010\r\nstray\r\n")}) {
    const std::string name = dir_.Write("n.qel", bytes);
    std::string expected;
    for (const bool inParts : {false, true}) {
      Events events;  // outlives the notebook
      Notebook notebook;
      notebook.New();
      notebook.SetText(0, "edit\r\n");
      notebook.AddListener(&events);
      if (!inParts) {
        ASSERT_EQ(notebook.Open(name), 0);
        expected = events.told;
        continue;
      }
      NotebookLoader loader(name);
      notebook.OpenFirstPart(loader);
      EXPECT_EQ(events.told, expected);
      if (!notebook.Loading()) continue;
      ASSERT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
      notebook.FinishOpen(loader);
      EXPECT_EQ(events.told, expected + "loaded ");
    }
  }
}

TEST_F(NotebookLoaderTest, RefusesWhatOpenRefuses) {
  EXPECT_EQ(NotebookLoader(dir_.File("missing.qel")).Result(), 1);
  EXPECT_EQ(NotebookLoader(dir_.Write("a.qel", "text@010\r\n")).Result(), 2);
  EXPECT_EQ(NotebookLoader(dir_.Write("b.qel", "QEL@011\r\n")).Result(), 3);
  // A header that is no number stops the read where it stands, as it stops a whole read.
  NotebookLoader loader(
      dir_.Write("c.qel", NotebookBytes({{1, "A", "one\r\n"}}) + "$Title@x@B@0\r\n"));
  EXPECT_THROW(loader.ReadRest(cancel_, [](int64_t) {}), std::runtime_error);
}

TEST_F(NotebookLoaderTest, StopsBetweenPagesWhenCancelledAndGoesOnWhenAsked) {
  const std::string name =
      dir_.Write("n.qel", NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two\r\n"}, {3, "C", ""}}));
  NotebookLoader loader(name);
  int pages = 0;
  EXPECT_FALSE(loader.ReadRest(cancel_, [&](int64_t) {
    if (++pages == 1) cancel_ = true;
  }));
  EXPECT_EQ(pages, 1);
  EXPECT_FALSE(loader.Complete());
  // Taken up again, it ends with the hashes of every page, those read before the stop included.
  cancel_ = false;
  EXPECT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
  const std::vector<PageHash> hashes = loader.TakeHashes();
  const std::vector<PageHash> whole = Whole(name).hashes;
  ASSERT_EQ(hashes.size(), whole.size());
  for (size_t i = 0; i < hashes.size(); ++i) {
    EXPECT_EQ(hashes[i].id, whole[i].id);
    EXPECT_EQ(hashes[i].text, whole[i].text);
  }
}

// The page shown may be edited while the rest is read: the edit stays, the version on disk
// is the file as read, and nothing is saved in between.
TEST_F(NotebookLoaderTest, EditsOfTheFirstPageSurviveTheRestAndTheBaseIsTheFile) {
  const std::vector<PageSpec> pages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};
  const std::string name = dir_.Write("n.qel", NotebookBytes(pages));
  Notebook notebook;
  DiskBase base(notebook);
  NotebookLoader loader(name);
  notebook.OpenFirstPart(loader);
  ASSERT_TRUE(notebook.Loading());
  notebook.SetText(0, "edited\r\n");
  EXPECT_THROW(notebook.SaveAs(name), std::logic_error);
  ASSERT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
  base.ExpectHashes(loader.TakeHashes());
  notebook.FinishOpen(loader);

  ASSERT_EQ(notebook.Count(), 2);
  EXPECT_EQ(notebook.Page(0).Text, "edited\r\n");
  EXPECT_TRUE(notebook.Modified());
  EXPECT_EQ(notebook.DiskVersion(), Whole(name).identity);
  // Written over in place, only the hashes of the version read are left to compare with.
  WriteFile(name, NotebookBytes({{1, "A", "theirs\r\n"}}));
  const auto version = base.Read();
  ASSERT_EQ(version->Base().Count(), 2);
  EXPECT_FALSE(version->Base().HasBytes());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(version->Base().ID(i), pages[i].id);
    EXPECT_TRUE(version->Base().SameTitle(i, pages[i].title));
    EXPECT_TRUE(version->Base().SameText(i, pages[i].text));
  }
}

// Another program cuts the file short after the first page was read, beyond what the reader had
// read ahead: the part read stays, with the warning that a file ending inside a page gets, and the
// identity of the bytes read.
TEST_F(NotebookLoaderTest, AFileCutShortMeanwhileEndsTheReadWithItsDamage) {
  std::vector<PageSpec> pages = {{1, "A", "one\r\n"}};
  for (int32_t id = 2; id <= 7; ++id) pages.push_back({id, "P", std::string(100 << 10, 'x')});
  const std::string name = dir_.Write("n.qel", NotebookBytes(pages));
  Notebook notebook;
  Warnings warnings;
  notebook.SetMessageSink(&warnings);
  NotebookLoader loader(name);
  notebook.OpenFirstPart(loader);
  const int64_t cut = 400 << 10;
  ASSERT_EQ(::truncate(name.c_str(), cut), 0);
  ASSERT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
  notebook.FinishOpen(loader);
  EXPECT_LT(notebook.Count(), 7);
  EXPECT_EQ(notebook.Page(0).Text, "one\r\n");
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find(std::to_string(notebook.Count())), std::string::npos);
  EXPECT_EQ(notebook.DiskVersion().size, cut);
}

// A sync tool puts another file in its place meanwhile: the rest still comes from the file opened.
TEST_F(NotebookLoaderTest, AFileReplacedMeanwhileIsReadToItsEnd) {
  std::vector<PageSpec> pages = {{1, "A", "one\r\n"}};
  for (int32_t id = 2; id <= 5; ++id) pages.push_back({id, "P", std::string(100 << 10, 'x')});
  const std::string name = dir_.Write("n.qel", NotebookBytes(pages));
  const Loaded whole = Whole(name);
  Notebook notebook;
  NotebookLoader loader(name);
  notebook.OpenFirstPart(loader);
  const std::string other = dir_.Write("other.tmp", NotebookBytes({{1, "A", "theirs\r\n"}}));
  ASSERT_EQ(std::rename(other.c_str(), name.c_str()), 0);
  ASSERT_TRUE(loader.ReadRest(cancel_, [](int64_t) {}));
  notebook.FinishOpen(loader);
  Loaded read = Snapshot(notebook, Warnings());
  read.hashes = loader.TakeHashes();
  ExpectSame(read, whole);
}

TEST_F(NotebookLoaderTest, AnOpenAbandonedKeepsTheFirstPageUntitled) {
  const std::string name =
      dir_.Write("n.qel", NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two\r\n"}}));
  Notebook notebook;
  NotebookLoader loader(name);
  notebook.OpenFirstPart(loader);
  notebook.AbandonOpen();
  EXPECT_FALSE(notebook.Loading());
  EXPECT_TRUE(notebook.Untitled());
  EXPECT_TRUE(notebook.FileName().empty());
  ASSERT_EQ(notebook.Count(), 1);
  EXPECT_EQ(notebook.Page(0).Text, "one\r\n");
}

}  // namespace
}  // namespace qel
