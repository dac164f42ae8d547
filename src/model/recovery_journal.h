#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_identity.h"

namespace qel {

class CardList;

struct JournalPage {
  int32_t ID = 0;
  std::string Title;
  std::string Text;
  bool operator==(const JournalPage&) const = default;
};

// The unsaved edits of one notebook, as the recovery journal keeps them outside the notebook:
// which file and which version of it they apply to, the pages edited or added, and the order of
// all pages when pages were added, removed or moved.
struct JournalData {
  pid_t pid = 0;          // the process that wrote it
  int64_t savedAt = 0;    // seconds since the epoch
  std::string fileName;   // CP932; empty for an untitled notebook
  FileIdentity identity;  // the version of the file the edits apply to; no change time kept
  int32_t currentID = 0;  // the page being edited
  int32_t caret = 0;      // its caret, bytes
  bool hasOrder = false;
  std::vector<int32_t> order;  // every page's ID in notebook order, when hasOrder
  std::vector<JournalPage> pages;
  bool operator==(const JournalData&) const = default;
};

/// The unsaved state of list: its Unsaved pages (the current page from editTitle and editText
/// where given: the controls' edits not yet stored) and the order when it changed.
JournalData SnapshotOf(const CardList& list, int currentIndex, int32_t caret,
                       const std::optional<std::string>& editTitle,
                       const std::optional<std::string>& editText);

/// The journal file's bytes: a text header, length-counted pages, and a hash of it all last, so
/// that a file cut short or damaged is recognised.
std::string EncodeJournal(const JournalData& data);
/// The same bytes handed to write piece by piece, the pages' texts straight from data, so that
/// a journal of a huge page never stands in memory beside the page.
void EncodeJournal(const JournalData& data, const std::function<void(std::string_view)>& write);

/// Reads a journal; false (data unspecified) unless the bytes are a whole, undamaged journal.
bool DecodeJournal(std::string_view bytes, JournalData& data);
/// The same, the largest page's text taking the storage of bytes instead of a copy, so that a
/// journal of a huge page is never held twice.
bool DecodeOwnedJournal(std::string bytes, JournalData& data);

/// Whether the file at path holds a whole, undamaged journal, read a piece at a time; its head
/// (pid, savedAt, fileName) into head. Lets the user be asked before a huge journal is loaded.
bool CheckJournalFile(const std::string& path, JournalData& head);

/// Puts the journaled edits into list and returns the index of the page that was being edited.
/// Over the same version of the file: pages replace those with their IDs (or come back with
/// their ID when they were new), and the order is restored, pages missing from it removed.
/// asNewPages (the file changed since): every journaled page is added at the end with a fresh
/// ID, and nothing else changes. The pages put in are Unsaved; their texts are moved out of data.
int ApplyJournal(CardList& list, JournalData data, bool asNewPages);

/// Whether a journal of identity applies to the file that now has identity now: the same bytes.
bool SameVersion(const FileIdentity& journaled, const FileIdentity& now);

}  // namespace qel
