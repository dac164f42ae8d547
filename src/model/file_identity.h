#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace qel {

// What QEL knows of a notebook file it read or wrote: which file it was and which bytes it held.
struct FileIdentity {
  bool known = false;  // false: nothing read or written yet
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
  uint64_t hash = 0;    // Hash64 of the bytes
  // Status change time: unlike the modification time no writer can set it back, so a change of
  // the same size with the old modification time put back is still seen.
  int64_t ctimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The identity of a file the system described as st, holding size bytes that hash to hash.
FileIdentity IdentityOf(const struct stat& st, int64_t size, uint64_t hash);

/// Same file, size, modification and change time: the bytes are taken as unchanged without
/// reading them.
bool SameFileAndTime(const FileIdentity& a, const FileIdentity& b);

/// Reads the whole file at osPath and gives its identity; false when it cannot be read.
bool IdentifyFile(const std::string& osPath, FileIdentity& identity);

enum class DiskState {
  Unchanged,  // the same bytes as known (also when only the time or the inode changed)
  Changed,    // other bytes
  Missing,    // no file of that name
};

/// Compares the file now named cp932Name with known. The bytes are read only when the size is
/// the same but the file or its time differ. A file that cannot be looked at for another reason
/// counts as unchanged: the save that follows reports why. current, when given, receives what
/// could be learnt of the file now (its hash only when it was read). Throws ConvertError when the
/// name has no OS path.
DiskState CompareWithDisk(const std::string& cp932Name, const FileIdentity& known,
                          FileIdentity* current = nullptr);

}  // namespace qel
