#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "merge/notebook_merge.h"
#include "model/card_list.h"
#include "model/file_identity.h"
#include "model/notebook_heap.h"
#include "model/notebook_reader.h"

namespace qel {

// Reads a notebook file in two steps: its first page at once, the pages after it later (on
// another thread), so that a large notebook shows its first page while the rest is read. The
// steps touch nothing but the loader. Together they give what CardList::LoadFromFile gives: the
// pages, their IDs, the file's identity and the damage warnings, and besides the hash of every
// page as read, for the version on disk that edits are merged against.
class NotebookLoader {
 public:
  // Opens fileName and reads its first page (every page of a file whose first lines stand
  // before any page header: that page's ID is known only at the end). Throws as LoadFromFile.
  explicit NotebookLoader(const std::string& fileName);

  // LoadFromFile's code: 0 when the first page was read; nothing is read after another.
  int Result() const { return reader_.Result(); }
  // Every page is read.
  bool Complete() const { return complete_; }

  // Reads the pages after the first up to the end of the file, telling progress the bytes read
  // so far after each page. Stops early, returning false, once cancel is set: it is looked at
  // between pages. Throws as LoadFromFile.
  bool ReadRest(const std::atomic<bool>& cancel, const std::function<void(int64_t)>& progress);

  const std::string& FileName() const { return fileName_; }
  // The size of the file when it was opened.
  int64_t FileSize() const { return static_cast<int64_t>(reader_.File().OpenedFile().st_size); }

  // The pages read since the last call, in file order.
  std::vector<std::unique_ptr<CardData>> TakePages() { return std::move(pages_); }
  // The hashes of every page as read, in file order: complete once Complete().
  std::vector<PageHash> TakeHashes() { return std::move(hashes_); }
  // Once Complete(): the IDs of the file's pages, the file as read and the warnings for its
  // damage (empty for a sound file).
  const IDList& Ids() const { return ids_; }
  const FileIdentity& Identity() const { return identity_; }
  const std::vector<std::string>& Damage() const { return damage_; }

 private:
  // Reads one page into pages_ and gives it; nullptr after the last.
  CardData* ReadPage();
  void Hash(const CardData& page);
  void Finish();

  std::string fileName_;
  NotebookReader reader_;
  LoadHeap heap_;
  bool complete_ = false;
  std::vector<std::unique_ptr<CardData>> pages_;
  std::vector<PageHash> hashes_;
  IDList ids_;
  FileIdentity identity_;
  std::vector<std::string> damage_;
};

}  // namespace qel
