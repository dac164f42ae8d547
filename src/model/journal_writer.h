#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "model/recovery_journal.h"

namespace qel {

// Writes journal files on a thread of its own, so that typing never waits for the disk: the
// journal is encoded, written beside its final name, fdatasync'ed and renamed into place. Only
// the newest journal matters: one still waiting is replaced by the next.
class JournalWriter {
 public:
  JournalWriter();
  /// Finishes a write under way; one still waiting is dropped.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  /// Queues the journal; complete, when given, finishes it on the writer thread first (the
  /// conversion of a large page need not hold up typing).
  void Submit(const std::string& path, JournalData data,
              std::function<void(JournalData&)> complete = {});
  /// Removes the journal at path, after dropping or finishing any write of it.
  void Remove(const std::string& path);
  /// Waits until everything submitted is on disk.
  void Flush();
  /// The errno of the first write that failed since the last call (0: none), with its path.
  int TakeError(std::string& path);
  /// Journals written so far.
  uint64_t Written() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  struct Job {
    std::string path;
    JournalData data;
    std::function<void(JournalData&)> complete;
  };
  std::optional<Job> waiting_;
  std::string writing_;  // the path being written; empty when idle
  bool stop_ = false;
  int error_ = 0;
  std::string errorPath_;
  uint64_t written_ = 0;
  std::thread thread_;
};

/// Writes bytes to path through a temporary file beside it, synced before the rename; 0 or the
/// errno of the step that failed. Creates the folder when it is missing.
int WriteJournalFile(const std::string& path, const std::string& bytes);
/// The same for the journal of data, written as it is encoded, without its bytes held whole.
int WriteJournalFile(const std::string& path, const JournalData& data);

}  // namespace qel
