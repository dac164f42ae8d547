#include "notebook/notebook_loader.h"

#include <utility>

namespace qel {

NotebookLoader::NotebookLoader(const std::string& fileName)
    : fileName_(fileName),
      reader_(fileName, nullptr),
      heap_(static_cast<int64_t>(reader_.File().OpenedFile().st_size)) {
  if (Result() != 0) return;
  if (!ReadPage()) {
    Finish();
    return;
  }
  if (reader_.StrayPageFirst()) {
    while (ReadPage()) {
    }
    Finish();
  }
}

bool NotebookLoader::ReadPage() {
  auto page = std::make_unique<CardData>();
  if (!reader_.Next(*page)) return false;
  hashes_.push_back({page->ID, HashBytes(page->Title), HashBytes(page->Text)});
  pages_.push_back(std::move(page));
  return true;
}

bool NotebookLoader::ReadRest(const std::atomic<bool>& cancel,
                              const std::function<void(int64_t)>& progress) {
  while (!complete_) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    if (!ReadPage()) {
      Finish();
      break;
    }
    progress(reader_.File().BytesRead());
  }
  return true;
}

// As CardList::Load finishes a read.
void NotebookLoader::Finish() {
  complete_ = true;
  heap_.Release();
  ids_.Assign(reader_.Ids());
  const bool nothingRead = pages_.empty() && hashes_.empty();
  if (reader_.StrayPageFirst()) {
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
