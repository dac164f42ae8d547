/*
 * Passes the steps of a save on to the matching Linux calls and leaves errno for the caller to
 * read. Open, ReadLink and LinkFd do more: a retry, a length check and a second way. The class
 * holds no data, so SystemFileOps can hand out one shared instance.
 */
#include "model/file_ops.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace qel {

int FileOps::Open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t FileOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

// An interrupted or partial write is returned as it is, unlike in Open;
// FileReplacement::WriteParts repeats the call until every part is out.
ssize_t FileOps::Writev(int fd, const iovec* parts, int count) {
  return ::writev(fd, parts, count);
}

int FileOps::Fsync(int fd) { return ::fsync(fd); }

void FileOps::StartWriteback(int fd, int64_t offset, int64_t size) {
  ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}

int FileOps::Close(int fd) { return ::close(fd); }

int FileOps::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int FileOps::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int FileOps::Fstat(int fd, struct stat& st) { return ::fstat(fd, &st); }

int FileOps::Lstat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st); }

int FileOps::ReadLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (n < 0) return -1;
  // readlink cuts a long target without an error, so a full buffer may hold only its start: with a
  // PATH_MAX of 4096, 4095 bytes are accepted and 4096 refused.
  if (static_cast<size_t>(n) == sizeof buffer) {
    errno = ENAMETOOLONG;
    return -1;
  }
  target.assign(buffer, static_cast<size_t>(n));
  return 0;
}

int FileOps::Access(const std::string& path, int mode) { return ::access(path.c_str(), mode); }

int FileOps::Rename(const std::string& from, const std::string& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int FileOps::LinkFd(int fd, const std::string& path) {
  // Through /proc no privilege is needed; AT_EMPTY_PATH serves where /proc is not mounted.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is itself a symbolic link; without AT_SYMLINK_FOLLOW the call would try to
  // link that entry, not the open file.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // EEXIST returns here with errno intact, which NameTemporary needs to go on to its next name.
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

}  // namespace qel
