/*
 * Takes a Notebook through edits, opens, saves, reloads and a journal, and checks both its state
 * and what its listeners are told. Recorder turns each callback into a word, and Take() hands over
 * the words since the last call, so a comparison covers just the steps in between. The words are
 * compared in order, which makes the order of the callbacks part of what is tested.
 */
#include "notebook/notebook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/recovery_journal.h"
#include "support/notebook_bytes.h"
#include "support/temp_dir.h"

namespace qel {
namespace {

using test::NotebookBytes;
using test::TempDir;

// Writes down every event as a word, with what the notebook says at that moment.
class Recorder : public NotebookListener {
 public:
  explicit Recorder(const Notebook& notebook) : notebook_(notebook) {}
  void PagesChanged(const PageChange& change) override {
    // Indexed by the value of the enumerator, as are the reasons below: the words must stand in
    // the order of the enum, and a new enumerator needs its word here.
    static const char* const kinds[] = {"edited", "inserted", "removed", "exchanged", "all"};
    // A second position is written only when it is not negative: "exchanged 0,1", but "edited 0".
    events.push_back(std::string(kinds[static_cast<int>(change.kind)]) + " " +
                     std::to_string(change.index) +
                     (change.other >= 0 ? "," + std::to_string(change.other) : ""));
  }
  // The count is asked for during the callback, so the word also shows that the new pages are
  // already in place by then.
  void Loaded(LoadReason reason) override {
    static const char* const reasons[] = {"new", "opened", "reloaded", "closed"};
    events.push_back(std::string("loaded ") + reasons[static_cast<int>(reason)] + " " +
                     std::to_string(notebook_.Count()));
  }
  void Renamed() override { events.push_back("renamed " + notebook_.FileName()); }
  void Saved() override { events.push_back("saved"); }
  void ModifiedChanged(bool modified) override {
    events.push_back(modified ? "modified" : "unmodified");
  }
  // Leaves an empty list behind, so a test can also call it just to forget the events of its
  // preparations.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::vector<std::string> events;

 private:
  const Notebook& notebook_;
};

class NotebookTest : public testing::Test {
 protected:
  NotebookTest() { notebook.AddListener(&recorder); }
  // The recorder is declared after the notebook and so destroyed before it; it is taken off the
  // list here, while both still exist.
  ~NotebookTest() override { notebook.RemoveListener(&recorder); }

  std::string TwoPages(const std::string& name) {
    return dir.Write(name, NotebookBytes({{1, "one", "first\r\n"}, {2, "two", "second\r\n"}}));
  }

  TempDir dir;
  std::vector<std::string> damage;
  Notebook notebook;
  Recorder recorder{notebook};
};

using Events = std::vector<std::string>;

TEST_F(NotebookTest, EditsTellWhatChangedAndTheFirstOneMakesItModified) {
  notebook.New();
  // A new notebook has one page and no name, hence the word "renamed" with nothing after its
  // space.
  EXPECT_EQ(recorder.Take(), (Events{"loaded new 1", "renamed "}));
  EXPECT_TRUE(notebook.Untitled());
  EXPECT_FALSE(notebook.Modified());

  notebook.SetText(0, "text");
  notebook.InsertPage(1);
  notebook.SetTitle(1, "title");
  notebook.ExchangePages(0, 1);
  // "modified" comes once, after the first edit; the later edits find the notebook modified
  // already.
  EXPECT_EQ(recorder.Take(),
            (Events{"edited 0", "modified", "inserted 1", "edited 1", "exchanged 0,1"}));
  // The exchange put the inserted page first, so the title is now at 0 and the text at 1.
  EXPECT_EQ(notebook.Page(0).Title, "title");
  EXPECT_EQ(notebook.Page(1).Text, "text");
  EXPECT_TRUE(notebook.Page(0).Unsaved);

  // Removing the only page leaves a fresh one; a bad position changes nothing and tells nothing.
  notebook.RemovePage(1);
  // The removal is told as "removed 0" although the count stays at 1, because a fresh page takes
  // the place of the last one.
  EXPECT_TRUE(notebook.RemovePage(0));
  EXPECT_EQ(notebook.Count(), 1);
  EXPECT_FALSE(notebook.RemovePage(5));
  EXPECT_THROW(notebook.SetText(3, "x"), std::out_of_range);
  EXPECT_EQ(recorder.Take(), (Events{"removed 1", "removed 0"}));

  notebook.SetModified(false);
  notebook.SetModified(false);
  // The second call changes nothing, so only one event is heard.
  EXPECT_EQ(recorder.Take(), (Events{"unmodified"}));
}

TEST_F(NotebookTest, OpenReloadAndSaveKeepTheNameTheStateAndTheVersionOnDisk) {
  notebook.New();
  notebook.SetText(0, "unsaved");
  const std::string name = TwoPages("Notes.qel");
  recorder.Take();

  // Links name notebooks in upper case: the file is found whatever its case.
  ASSERT_EQ(notebook.Open(dir.File("NOTES.QEL")), 0);
  // The name told is the one on disk, not the one asked for. "unmodified" follows because the open
  // dropped the unsaved text of the notebook before.
  EXPECT_EQ(recorder.Take(), (Events{"loaded opened 2", "renamed " + name, "unmodified"}));
  EXPECT_EQ(notebook.FileName(), name);
  EXPECT_FALSE(notebook.Untitled());
  const FileIdentity opened = notebook.DiskVersion();
  EXPECT_TRUE(opened.known);

  // A save under its own name is no rename; the version on disk is the file written.
  notebook.SetText(1, "changed\r\n");
  ASSERT_EQ(notebook.SaveAs(name), 0);
  EXPECT_EQ(recorder.Take(), (Events{"edited 1", "modified", "saved", "unmodified"}));
  EXPECT_NE(notebook.DiskVersion().hash, opened.hash);
  EXPECT_FALSE(notebook.Page(1).Unsaved);

  // Another program writes the file: a reload reads it, edits since are gone.
  dir.Write("Notes.qel", NotebookBytes({{5, "five", "from elsewhere\r\n"}}));
  // Makes the notebook modified, so that the reload has an edit to drop and an "unmodified" to
  // tell.
  notebook.SetText(0, "lost");
  recorder.Take();
  ASSERT_EQ(notebook.Reload(damage), 0);
  EXPECT_EQ(recorder.Take(), (Events{"loaded reloaded 1", "unmodified"}));
  EXPECT_EQ(notebook.Page(0).Text, "from elsewhere\r\n");

  const std::string other = dir.File("other.qel");
  ASSERT_EQ(notebook.SaveAs(other), 0);
  // No "unmodified" here: nothing was edited since the reload, so the state does not change with
  // the save.
  EXPECT_EQ(recorder.Take(), (Events{"saved", "renamed " + other}));
  EXPECT_EQ(notebook.FileName(), other);

  notebook.Close();
  // Closing leaves no page at all, unlike New(), which leaves one.
  EXPECT_EQ(recorder.Take(), (Events{"loaded closed 0", "renamed "}));
}

TEST_F(NotebookTest, AFailedOpenOrSaveChangesNothingAndTellsNothing) {
  const std::string name = TwoPages("a.qel");
  ASSERT_EQ(notebook.Open(name), 0);
  notebook.SetText(0, "edited");
  const FileIdentity version = notebook.DiskVersion();
  recorder.Take();

  EXPECT_EQ(notebook.Open(dir.File("missing.qel")), 1);
  // Changed elsewhere and cut short: a reload leaves the pages shown as they are.
  dir.Write("a.qel", NotebookBytes({{1, "one", "first\r\n"}}).substr(0, 30));
  // The file now ends inside its only page. The reload reports this through its result and through
  // damage, and takes over none of it.
  EXPECT_EQ(notebook.Reload(damage), 4);
  EXPECT_FALSE(damage.empty());
  EXPECT_EQ(notebook.Open(dir.Write("not.qel", "plain text\r\n")), 3);
  // A title with "@" would not read back: refused, with the reason.
  notebook.SetTitle(1, "a@b");
  recorder.Take();
  EXPECT_EQ(notebook.SaveAs(dir.File("b.qel")), 1);
  EXPECT_FALSE(notebook.SaveFailure().empty());

  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(notebook.FileName(), name);
  EXPECT_TRUE(notebook.Modified());
  EXPECT_EQ(notebook.Page(0).Text, "edited");
  // The file on disk was rewritten above, but since the reload failed, the notebook still goes by
  // the version it opened.
  EXPECT_EQ(notebook.DiskVersion(), version);
}

TEST_F(NotebookTest, AJournalComesBackInPlaceOnlyOverTheVersionItWasKeptOn) {
  const std::string name = TwoPages("a.qel");
  ASSERT_EQ(notebook.Open(name), 0);
  notebook.SetText(1, "journaled\r\n");
  // Taken while the edit is in the notebook. The reload after it drops the edit, so the text found
  // later can only come from the journal.
  JournalData journal = SnapshotOf(notebook.Pages(), 1, 3, std::nullopt, std::nullopt);
  ASSERT_EQ(notebook.Reload(damage), 0);
  recorder.Take();

  Notebook::Restored restored = notebook.ApplyJournal(journal);
  EXPECT_TRUE(restored.sameVersion);
  EXPECT_EQ(restored.index, 1);
  EXPECT_EQ(notebook.Page(1).Text, "journaled\r\n");
  // The journal is told as one change to all pages, with -1 for the position, not as an edit of
  // page 1.
  EXPECT_EQ(recorder.Take(), (Events{"all -1", "modified"}));

  // The file changed since: the journaled page comes as a new page at the end.
  dir.Write("a.qel", NotebookBytes({{1, "one", "rewritten\r\n"}}));
  ASSERT_EQ(notebook.Reload(damage), 0);
  // The same journal again, now over a file with one page: the page kept in it is added at
  // position 1, and the rewritten page 0 is left alone.
  restored = notebook.ApplyJournal(journal);
  EXPECT_FALSE(restored.sameVersion);
  ASSERT_EQ(notebook.Count(), 2);
  EXPECT_EQ(notebook.Page(0).Text, "rewritten\r\n");
  EXPECT_EQ(notebook.Page(1).Text, "journaled\r\n");
  EXPECT_EQ(restored.index, 1);
  EXPECT_TRUE(notebook.Modified());
}

}  // namespace
}  // namespace qel
