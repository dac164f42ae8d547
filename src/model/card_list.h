#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/file_identity.h"
#include "model/message_sink.h"

namespace qel {

class FileOps;

// One page. Whoever holds a reference from the list may change Title and Text in place; only the
// list sets ID.
struct CardData {
  int32_t ID = 0;
  std::string Title;
  std::string Text;
  // Edited since the last load or save (MarkChanged); the recovery journal keeps such pages.
  bool Unsaved = false;
};

// The page IDs in use, ascending; equal values stand side by side, a new one after the others.
class IDList {
 public:
  /// The first free ID: 1, pushed up by one by every entry not greater than it. Registers it.
  int32_t NewID();
  /// Inserts id after the entries not greater than it.
  void AddID(int32_t id);
  /// Removes the first entry equal to id; warns "IDList.RemoveID ID削除エラー" if there is none.
  void RemoveID(int32_t id);
  void Clear();
  /// Replaces the entries by ids, sorted: the same as Clear and AddID of each, without the
  /// quadratic cost of inserting a file's IDs one by one.
  void Assign(std::vector<int32_t> ids);
  int Count() const { return static_cast<int>(ids_.size()); }
  /// Throws std::out_of_range outside 0..Count()-1.
  int32_t operator[](int index) const;

  void SetMessageSink(MessageSink* sink) { sink_ = sink; }

 private:
  std::vector<int32_t> ids_;
  MessageSink* sink_ = nullptr;
};

// The open notebook: its pages in notebook order, the IDs in use and the file name. The list owns
// its pages; references to a page stay valid until the page is removed or the list is cleared or
// replaced by a load.
class CardList {
 public:
  CardList() = default;
  CardList(const CardList&) = delete;
  CardList& operator=(const CardList&) = delete;

  int Count() const { return static_cast<int>(pages_.size()); }
  /// Throws std::out_of_range outside 0..Count()-1, as Exchange does.
  CardData& Items(int index);
  const CardData& Items(int index) const;
  void Exchange(int a, int b);
  /// Inserts a new empty page with a fresh ID at index (0..Count()) and returns index. Throws
  /// std::out_of_range for another index, before allocating an ID.
  int InsertCard(int index);
  /// Removes the page and its ID. An index outside the list beeps and warns with the index;
  /// false, list unchanged. Removing the last page puts a fresh empty page in.
  bool RemoveCard(int index);
  /// Puts page in at index (0..Count()) with the ID it brings, as Unsaved; undo brings a removed
  /// page back this way. Throws std::out_of_range for another index.
  void PutCard(int index, CardData page);
  /// Takes the page at index out of the list with its ID and gives it back; unlike RemoveCard it
  /// leaves the list empty after the last page. Throws std::out_of_range outside the list.
  CardData TakeCard(int index);
  /// Removes all pages and IDs, empties FileName and forgets Identity.
  void Clear();
  /// Replaces the pages by these, in order, each with the ID it brings (duplicates included, as
  /// a notebook file may bring them). FileName stays.
  void ReplacePages(std::vector<CardData> pages);
  /// Notes that the page's title or text was edited: it is Unsaved until the next load or save.
  void MarkChanged(int index);
  /// Whether pages were added, removed or moved since the last load, save or Clear.
  bool OrderChanged() const { return orderChanged_; }
  /// Grows with every change of a page or of the order, and with every load and Clear.
  uint64_t Revision() const { return revision_; }

  /// The first page whose title equals title byte for byte, or -1.
  int IndexOfTitle(const std::string& title) const;
  /// The first page with this ID, or -1.
  int IndexOfID(int32_t id) const;

  /// Replaces the pages by those of the notebook file: 0 read, 1 cannot be opened, 2 not a
  /// notebook, 3 wrong version. Throws ConvertError for a header field that is not an integer
  /// (or a negative length), InOutError for a read error, std::bad_alloc. The list, its IDs and
  /// FileName change only when the load returns 0; after any other result or error they are as
  /// they were. Lines where a page header should be are kept in the page before them, with one
  /// warning per load naming the first page that got such lines and the number of runs; lines
  /// before the first header become a page of their own at position 0 with an empty title and a
  /// fresh ID. A file without pages gives one empty page.
  int LoadFromFile(const std::string& fileName);
  /// The same for a file that should be sound, as one read again after another program changed
  /// it: a file that LoadFromFile would warn of as damaged (stray lines, a page that the file
  /// ends inside) is not taken; 4, the list as it was, and damage receives the warnings, which
  /// never reach the message sink.
  int LoadSoundFile(const std::string& fileName, std::vector<std::string>& damage);
  /// A load in two parts, for a file read page by page: the pages read first take the list's
  /// place under fileName, with their IDs and an unknown Identity; then the rest follow them,
  /// with the IDs of every page of the file and the file's identity, and the list is as
  /// LoadFromFile would have left it (with the edits made to the first pages meanwhile), and
  /// the warnings of the file's damage go to the message sink.
  void BeginPartLoad(std::vector<std::unique_ptr<CardData>> pages, std::string fileName);
  void FinishPartLoad(std::vector<std::unique_ptr<CardData>> rest, IDList ids,
                      const FileIdentity& identity, const std::vector<std::string>& damage);

  /// Writes the notebook: 0 written, 1 the file cannot be created or may not be written, a
  /// title would not read back (it holds "@" or CR LF, or ends with a lead byte), or the file
  /// has several hard links; SaveFailure then says why. Texts that do not end with CR LF gain
  /// one, in memory too. Writes the new version beside the target (a symbolic link is written
  /// through), syncs it, keeps the target's owner and group where the process may set them and
  /// its permissions, and exchanges it with the target; a save that cannot keep the group warns
  /// (the group's members may lose access). The old file stays byte-identical whenever the save
  /// fails. Throws InOutError (with the reason
  /// in Japanese) when a write, sync or rename fails part-way, and ConvertError when the name
  /// has no OS path. FileName becomes fileName on success only.
  int SaveToFile(const std::string& fileName);
  /// The same through the given file-system calls.
  int SaveToFile(const std::string& fileName, FileOps& ops);

  /// Where messages go; nullptr (the default) keeps the list silent.
  void SetMessageSink(MessageSink* sink);

  std::string FileName;
  IDList IDs;
  // The file as the last successful load or save left it; unknown after Clear.
  FileIdentity Identity;
  // Why the last SaveToFile returned 1, in Japanese (CP932); empty after a save that succeeded.
  std::string SaveFailure;

 private:
  void CheckIndex(int index, int limit) const;
  int Load(const std::string& fileName, std::vector<std::string>* refusedDamage);

  std::vector<std::unique_ptr<CardData>> pages_;
  MessageSink* sink_ = nullptr;
  bool orderChanged_ = false;
  uint64_t revision_ = 0;
};

/// False for a title that the notebook file cannot hold: one with "@" or CR LF, or whose last
/// byte is a lead byte. SaveToFile refuses a notebook with such a title.
bool TitleReadsBack(const std::string& title);

}  // namespace qel
