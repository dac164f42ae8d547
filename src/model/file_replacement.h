#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/background_writes.h"
#include "model/early_writeback.h"
#include "model/file_identity.h"
#include "model/file_ops.h"

namespace qel {

// Writes a new version of a file so that a failure at any step leaves the old one byte-identical.
// The bytes go to a temporary file beside the target (beside the final target of a symbolic
// link), which is synced, given the old file's owner, group (where the process may set them) and
// permissions and then exchanged with the old file;
// once the folder is synced the old version is removed. The temporary file has no name until the
// exchange where the file system allows it (O_TMPFILE), so that a process killed while writing
// leaves nothing behind; the old version's blocks are freed on another thread, unwaited for; named
// temporaries carry the process ID, and those of the same target whose process no longer runs are
// removed by the next save. A file with several hard links is refused rather than split from its
// other names. A file larger than one batch of writes is written on another thread while the
// next batch is gathered, and the disk is asked to start on what has been written, so that the
// sync does not find all of it still to do.
class FileReplacement {
 public:
  FileReplacement(FileOps& ops, const std::string& cp932Name);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// Creates the temporary file. False when the target cannot be created or written (nothing
  /// has been written then; Error() tells why). Throws ConvertError when the name has no OS path.
  bool Begin();
  /// The errno value of a failed Begin; EMLINK for a file with several hard links.
  int Error() const { return error_; }
  /// Adds bytes to the new version. Short runs are gathered and written many at a time; longer
  /// ones are written from where they are, later: they must stay as they are until Flush or
  /// Commit. Throws InOutError when a write fails.
  void Append(std::string_view bytes) {
    if (bytes.size() < kGatherBelow && used_ + bytes.size() <= kGatherSize) {
      std::memcpy(gathered_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      size_ += static_cast<int64_t>(bytes.size());
    } else {
      AppendSlowly(bytes);
    }
  }
  /// Writes all that Append holds back. Throws InOutError when a write fails.
  void Flush();
  /// Waits for the bytes being written, if any, and writes no more: the pieces Append was given
  /// may then change. For a write given up.
  void StopWriting();
  /// Puts the new version in place. hash gives the identity's hash of the bytes appended; it is
  /// asked once they are on the disk. Throws InOutError when that fails; the old file is then as
  /// it was.
  void Commit(const std::function<uint64_t()>& hash);
  /// The file as Commit left it.
  const FileIdentity& Written() const { return written_; }
  /// Whether the new version could not take the old one's group (only root may give a file to
  /// a group it does not belong to); it then has the group GroupGot().
  bool GroupLost() const { return groupLost_; }
  gid_t OldGroup() const { return targetGroup_; }
  gid_t GroupGot() const { return groupGot_; }

 private:
  bool ResolveTarget();
  bool KeepOwner();
  bool OpenTemporary(const std::string& dir);
  void NameTemporary();
  void RemoveStaleTemporaries(const std::string& dir) const;
  void AppendSlowly(std::string_view bytes);
  void PassBatch();
  // Ends the run of gathered bytes that the next part will follow.
  void EndRun();
  // Writes all of parts, which it moves past what was written.
  void WriteParts(std::span<iovec> parts);
  void RemoveOldCopy();
  void NoteChangeTime();
  [[noreturn]] void Fail(int error);

  FileOps& ops_;
  std::string name_;
  std::string target_;
  std::string temp_;
  std::string tempPrefix_;  // "." + the target's name, cut to leave room for the suffix
  bool targetExists_ = false;
  mode_t targetMode_ = 0;
  uid_t targetOwner_ = 0;
  gid_t targetGroup_ = 0;
  bool groupLost_ = false;
  gid_t groupGot_ = 0;
  int fd_ = -1;
  int dirFd_ = -1;
  bool tempNamed_ = false;
  int error_ = 0;
  // Short runs side by side, and what the next batch writes: runs of them and long pieces.
  static constexpr size_t kGatherBelow = 4 << 10;
  // Large enough that handing a batch to the writing thread costs little next to writing it.
  static constexpr size_t kGatherSize = 4 << 20;
  std::unique_ptr<char[]> gathered_;
  size_t used_ = 0;
  size_t runStart_ = 0;
  std::vector<iovec> parts_;
  // Once a file outgrows one batch, each is written on another thread while the next is gathered.
  std::unique_ptr<char[]> spare_;
  std::vector<iovec> spareParts_;
  std::unique_ptr<BackgroundWrites> writes_;
  int64_t size_ = 0;
  int64_t sent_ = 0;  // bytes the system has taken
  std::unique_ptr<EarlyWriteback> writeback_;
  FileIdentity written_;
};

}  // namespace qel
