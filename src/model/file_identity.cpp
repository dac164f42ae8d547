/*
 * Tells whether a file still holds the bytes last seen, trying the cheapest evidence first. What
 * stat reports settles the comparison when everything matches or the sizes differ; otherwise the
 * whole file is read and hashed. No state is shared: IdentityOf builds the records that the other
 * functions fill in or compare.
 */
#include "model/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "text/hash64.h"
#include "text/os_path.h"

namespace qel {

FileIdentity IdentityOf(const struct stat& st, int64_t size, uint64_t hash) {
  // The values are positional and must follow the member order of FileIdentity, where hash stands
  // between the two times.
  return {true,
          static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino),
          size,
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          hash,
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool SameFileAndTime(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.mtimeNs == b.mtimeNs && a.ctimeNs == b.ctimeNs;
}

bool IdentifyFile(const std::string& osPath, FileIdentity& identity) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, which S_ISREG
  // then turns away.
  const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  constexpr size_t kChunk = 1 << 20;
  const auto buffer = std::make_unique<char[]>(kChunk);
  Hash64 hash;
  int64_t size = 0;
  while (ok) {
    const ssize_t n = ::read(fd, buffer.get(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    hash.Update({buffer.get(), static_cast<size_t>(n)});
    // Counted from the bytes read, not taken from st_size, so that size and hash describe the same
    // bytes.
    size += n;
  }
  ::close(fd);
  if (ok) identity = IdentityOf(st, size, hash.Digest());
  return ok;
}

DiskState CompareWithDisk(const std::string& cp932Name, const FileIdentity& known,
                          FileIdentity* current) {
  const std::string path = OsPath(cp932Name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? DiskState::Missing : DiskState::Unchanged;
  }
  FileIdentity now = IdentityOf(st, st.st_size, 0);
  DiskState state = DiskState::Unchanged;
  if (SameFileAndTime(now, known)) {
    now.hash = known.hash;
  } else if (now.size != known.size) {
    state = DiskState::Changed;
  } else if (!IdentifyFile(path, now)) {
    state = DiskState::Unchanged;
  } else if (now.size != known.size || now.hash != known.hash) {
    // The size is tested again because IdentifyFile has replaced now, and the file may have
    // changed since the stat.
    state = DiskState::Changed;
  }
  if (current != nullptr) *current = now;
  return state;
}

}  // namespace qel
