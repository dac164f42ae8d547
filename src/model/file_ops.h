#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <string>

namespace qel {

// The file-system calls of a save, one virtual function each, so that a test can make any one of
// them fail. Paths are OS paths. Each returns what the system call returns and sets errno.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const char* data, size_t size);
  virtual ssize_t Writev(int fd, const iovec* parts, int count);
  virtual int Fsync(int fd);
  // Starts writing the range to the disk without waiting for it, so that the fsync to come finds
  // less to do. A hint: a failure loses nothing and is not reported.
  virtual void StartWriteback(int fd, int64_t offset, int64_t size);
  virtual int Close(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fstat(int fd, struct stat& st);
  virtual int Lstat(const std::string& path, struct stat& st);
  // Sets target to the link's contents.
  virtual int ReadLink(const std::string& path, std::string& target);
  virtual int Access(const std::string& path, int mode);
  // renameat2 in the current directory; flags 0 or RENAME_EXCHANGE.
  virtual int Rename(const std::string& from, const std::string& to, unsigned flags);
  virtual int Unlink(const std::string& path);
  // Gives the unnamed file fd (opened with O_TMPFILE) the name path.
  virtual int LinkFd(int fd, const std::string& path);
};

// The calls as the system makes them.
FileOps& SystemFileOps();

}  // namespace qel
