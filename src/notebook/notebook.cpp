#include "notebook/notebook.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "model/recovery_journal.h"
#include "notebook/notebook_loader.h"
#include "text/file_name_case.h"
#include "text/sjis_literal.h"

namespace qel {

template <typename Call>
void Notebook::Tell(Call call) {
  for (NotebookListener* listener : listeners_) call(*listener);
}

void Notebook::TellPagesChanged(const PageChange& change) {
  const bool wasModified = modified_;
  modified_ = true;
  Tell([&](NotebookListener& l) { l.PagesChanged(change); });
  if (!wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(true); });
}

void Notebook::TellLoaded(LoadReason reason, const std::string& oldName, bool wasUntitled,
                          bool wasModified) {
  Tell([&](NotebookListener& l) { l.Loaded(reason); });
  if (oldName != FileName() || wasUntitled != untitled_) {
    Tell([](NotebookListener& l) { l.Renamed(); });
  }
  if (wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(false); });
}

void Notebook::SetTitle(int index, std::string title) {
  pages_.Items(index).Title = std::move(title);
  pages_.MarkChanged(index);
  TellPagesChanged({PageChange::Kind::Edited, index});
}

void Notebook::SetText(int index, std::string text) {
  pages_.Items(index).Text = std::move(text);
  pages_.MarkChanged(index);
  TellPagesChanged({PageChange::Kind::Edited, index});
}

int Notebook::InsertPage(int index) {
  pages_.InsertCard(index);
  TellPagesChanged({PageChange::Kind::Inserted, index});
  return index;
}

bool Notebook::RemovePage(int index) {
  if (!pages_.RemoveCard(index)) return false;
  TellPagesChanged({PageChange::Kind::Removed, index});
  return true;
}

void Notebook::ExchangePages(int a, int b) {
  pages_.Exchange(a, b);
  TellPagesChanged({PageChange::Kind::Exchanged, a, b});
}

void Notebook::SetModified(bool modified) {
  if (modified == modified_) return;
  modified_ = modified;
  Tell([&](NotebookListener& l) { l.ModifiedChanged(modified); });
}

void Notebook::New() {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.Clear();
  pages_.InsertCard(0);
  loading_ = false;
  untitled_ = true;
  modified_ = false;
  TellLoaded(LoadReason::New, oldName, wasUntitled, wasModified);
}

void Notebook::Close() {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.Clear();
  loading_ = false;
  untitled_ = false;
  modified_ = false;
  TellLoaded(LoadReason::Closed, oldName, wasUntitled, wasModified);
}

int Notebook::Open(const std::string& fileName) {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  const int result = pages_.LoadFromFile(ExistingNameIgnoringCase(fileName));
  if (result != 0) return result;
  loading_ = false;
  untitled_ = false;
  modified_ = false;
  TellLoaded(LoadReason::Opened, oldName, wasUntitled, wasModified);
  return 0;
}

int Notebook::Reload(std::vector<std::string>& damage) {
  const bool wasModified = modified_;
  const int result = pages_.LoadSoundFile(FileName(), damage);
  if (result != 0) return result;
  modified_ = false;
  TellLoaded(LoadReason::Reloaded, FileName(), untitled_, wasModified);
  return 0;
}

int Notebook::SaveAs(const std::string& fileName) {
  if (loading_) throw std::logic_error(QEL_SJIS("ノートを読み込み中のため保存できません"));
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  const int result = pages_.SaveToFile(fileName);
  if (result != 0) return result;
  untitled_ = false;
  modified_ = false;
  Tell([](NotebookListener& l) { l.Saved(); });
  if (oldName != FileName() || wasUntitled) Tell([](NotebookListener& l) { l.Renamed(); });
  if (wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(false); });
  return 0;
}

void Notebook::OpenFirstPart(NotebookLoader& loader) {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.BeginPartLoad(loader.TakePages(), loader.FileName());
  loading_ = true;
  untitled_ = false;
  modified_ = false;
  if (loader.Complete()) {
    FinishOpen(loader);
  } else {
    TellLoaded(LoadReason::Opened, oldName, wasUntitled, wasModified);
  }
}

void Notebook::FinishOpen(NotebookLoader& loader) {
  if (!loading_ || !loader.Complete()) throw std::logic_error("FinishOpen before the end");
  loading_ = false;
  pages_.FinishPartLoad(loader.TakePages(), loader.Ids(), loader.Identity(), loader.Damage());
  Tell([](NotebookListener& l) { l.Loaded(LoadReason::Opened); });
}

void Notebook::AbandonOpen() {
  if (!loading_) return;
  loading_ = false;
  untitled_ = true;
  pages_.FileName.clear();
  Tell([](NotebookListener& l) { l.Renamed(); });
}

void Notebook::TakeMerge(std::vector<CardData> pages, const FileIdentity& disk) {
  pages_.ReplacePages(std::move(pages));
  pages_.Identity = disk;
  TellPagesChanged({PageChange::Kind::All});
}

Notebook::Restored Notebook::ApplyJournal(const JournalData& data) {
  Restored restored;
  // Over edits already made (another journal restored), pages taken by their ID would undo them.
  restored.sameVersion =
      !modified_ && data.fileName == FileName() && SameVersion(data.identity, DiskVersion());
  restored.index = qel::ApplyJournal(pages_, data, !restored.sameVersion);
  TellPagesChanged({PageChange::Kind::All});
  return restored;
}

void Notebook::AddListener(NotebookListener* listener) { listeners_.push_back(listener); }

void Notebook::RemoveListener(NotebookListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace qel
