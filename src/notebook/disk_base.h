#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "merge/notebook_merge.h"
#include "model/card_list.h"
#include "model/file_identity.h"
#include "notebook/notebook.h"

namespace qel {

// The version of a notebook's file that its edits are made on, kept from each open, reload and
// save so that another program's version of the file can be merged with the edits. It keeps
// the hash of each page, and a descriptor open on the file it read or wrote, through which the
// bytes of that version stay readable after another program replaces the file; a file written
// over in place no longer holds them, which the hash of the whole file tells. Nothing else is
// held in memory.
class DiskBase : public NotebookListener {
 public:
  explicit DiskBase(Notebook& notebook);
  ~DiskBase() override;
  DiskBase(const DiskBase&) = delete;
  DiskBase& operator=(const DiskBase&) = delete;

  // The version kept, for one merge: its pages read back when its bytes are still there.
  class Version {
   public:
    const MergeBase& Base() const { return base_; }

   private:
    friend class DiskBase;
    CardList pages_;
    std::vector<const CardData*> refs_;
    MergeBase base_;
  };
  std::unique_ptr<Version> Read() const;

  /// The version to merge a sync tool's conflict copy against: for a copy of the notebook's own
  /// save, the version that save was made on; for any other copy, the one the last save was made
  /// on, as the copy is then another machine's save from the same start that lost against it.
  /// Unknown when the notebook was not saved since it was opened.
  std::unique_ptr<Version> ParentOf(const FileIdentity& copy) const;

  /// Takes disk, the pages of the notebook's file as it is now, as the version from here on.
  void Remember(const CardList& disk);
  /// The hashes of the pages as they were read, for the open that finishes next: its first
  /// pages may have been edited while the rest was read.
  void ExpectHashes(std::vector<PageHash> hashes) { expected_ = std::move(hashes); }

  void Loaded(LoadReason reason) override;
  void Saved() override;

 private:
  void Forget();

  Notebook& notebook_;
  int fd_ = -1;
  FileIdentity identity_;
  std::vector<PageHash> hashes_;
  std::vector<PageHash> expected_;
  // The last saves of this notebook: the hash of the bytes written and the hashes of the pages
  // of the version it was made on.
  struct Save {
    uint64_t hash = 0;
    std::vector<PageHash> parent;
  };
  std::vector<Save> saves_;
};

}  // namespace qel
