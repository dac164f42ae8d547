/*
 * Reads a notebook in two steps that share one reader, so the second goes on where the first
 * stopped. The constructor reads and hashes the first page, ReadRest the others, and Finish then
 * settles the IDs, damage and identity. Finish runs in whichever step meets the end of the file.
 */
#include "notebook/notebook_loader.h"

#include <utility>

#include "notebook/page_hasher.h"

namespace qel {

NotebookLoader::NotebookLoader(const std::string& fileName)
    : fileName_(fileName),
      reader_(fileName, nullptr),
      heap_(static_cast<int64_t>(reader_.File().OpenedFile().st_size)) {
  if (Result() != 0) return;
  const CardData* first = ReadPage();
  if (first == nullptr) {
    Finish();
    return;
  }
  Hash(*first);
  if (reader_.StrayPageFirst()) {
    while (const CardData* page = ReadPage()) Hash(*page);
    Finish();
  }
}

CardData* NotebookLoader::ReadPage() {
  auto page = std::make_unique<CardData>();
  if (!reader_.Next(*page)) return nullptr;
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

void NotebookLoader::Hash(const CardData& page) {
  hashes_.push_back({page.ID, HashBytes(page.Title), HashBytes(page.Text)});
}

bool NotebookLoader::ReadRest(const std::atomic<bool>& cancel,
                              const std::function<void(int64_t)>& progress) {
  if (complete_) return true;
  // The pages read here are no one else's until the load is complete.
  PageHasher hasher(std::move(hashes_));
  bool stopped = false;
  for (;;) {
    // Relaxed order is enough: the flag only asks for a stop and hands over no other data.
    stopped = cancel.load(std::memory_order_relaxed);
    if (stopped) break;
    const CardData* page = ReadPage();
    if (page == nullptr) break;
    hasher.Add(*page);
    progress(reader_.File().BytesRead());
  }
  // Also when stopped: a read taken up again goes on with the hashes of every page before.
  hashes_ = hasher.Finish();
  if (stopped) return false;
  Finish();
  return true;
}

// As CardList::Load finishes a read.
void NotebookLoader::Finish() {
  complete_ = true;
  heap_.Release();
  ids_.Assign(reader_.Ids());
  // Pages may have been taken by TakePages already, so an empty pages_ alone does not mean an
  // empty file.
  const bool nothingRead = pages_.empty() && hashes_.empty();
  if (reader_.StrayPageFirst()) {
    // The front page is still here: with a stray page first, the constructor reads everything and
    // calls Finish before anyone can take pages. Its hash entry must get the same new ID.
    pages_.front()->ID = ids_.NewID();
    hashes_.front().id = pages_.front()->ID;
  } else if (nothingRead) {
    auto page = std::make_unique<CardData>();
    page->ID = ids_.NewID();
    hashes_.push_back({page->ID, HashBytes(page->Title), HashBytes(page->Text)});
    pages_.push_back(std::move(page));
  }
  damage_ = reader_.Damage();
  const CTextFile& file = reader_.File();
  identity_ = IdentityOf(file.OpenedFile(), file.BytesRead(), file.Hash());
}

}  // namespace qel
