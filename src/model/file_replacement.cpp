#include "model/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "model/file_error_text.h"
#include "model/process_state.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

constexpr size_t kMaxParts = IOV_MAX;
constexpr int kMaxLinks = 40;
constexpr int kMaxTempAttempts = 100;

std::string DirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the target's name for the temporary file, short enough to leave room for the
// suffix within a name's 255 bytes, and cut before a UTF-8 character, not inside one.
std::string TempNameStem(const std::string& path) {
  constexpr size_t kMaxStem = 200;
  std::string base = BaseName(path);
  if (base.size() <= kMaxStem) return base;
  size_t cut = kMaxStem;
  while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
  base.resize(cut);
  return base;
}

// The process ID in a temporary's name after the prefix: "<pid>.<attempt>.tmp"; 0 when the name
// is not one of ours.
pid_t TemporaryOwner(std::string_view rest) {
  pid_t pid = 0;
  const auto [afterPid, pidError] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (pidError != std::errc() || pid <= 0 || afterPid == rest.data() + rest.size() ||
      *afterPid != '.') {
    return 0;
  }
  rest.remove_prefix(static_cast<size_t>(afterPid + 1 - rest.data()));
  unsigned attempt = 0;
  const auto [afterAttempt, attemptError] =
      std::from_chars(rest.data(), rest.data() + rest.size(), attempt);
  if (attemptError != std::errc() ||
      std::string_view(afterAttempt, rest.data() + rest.size() - afterAttempt) != ".tmp") {
    return 0;
  }
  return pid;
}

}  // namespace

FileReplacement::FileReplacement(FileOps& ops, const std::string& cp932Name)
    : ops_(ops), name_(cp932Name) {}

FileReplacement::~FileReplacement() {
  writes_.reset();
  writeback_.reset();
  if (fd_ >= 0) ops_.Close(fd_);
  if (tempNamed_) ops_.Unlink(temp_);
  if (dirFd_ >= 0) ops_.Close(dirFd_);
}

bool FileReplacement::ResolveTarget() {
  std::string path = OsPath(name_);
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (ops_.Lstat(path, st) != 0) {
      if (errno != ENOENT) {
        error_ = errno;
        return false;
      }
      target_ = path;
      targetExists_ = false;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      // Another name of the file would keep the old contents: refuse instead of splitting them.
      if (!S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return false;
      }
      if (st.st_nlink > 1) {
        error_ = EMLINK;
        return false;
      }
      if (ops_.Access(path, W_OK) != 0) {
        error_ = errno;
        return false;
      }
      target_ = path;
      targetExists_ = true;
      targetMode_ = st.st_mode & 07777;
      targetOwner_ = st.st_uid;
      targetGroup_ = st.st_gid;
      return true;
    }
    std::string link;
    if (ops_.ReadLink(path, link) != 0 || link.empty()) {
      error_ = link.empty() ? ENOENT : errno;
      return false;
    }
    path = link[0] == '/' ? link : DirName(path) + "/" + link;
  }
  error_ = ELOOP;
  return false;
}

bool FileReplacement::Begin() {
  if (!ResolveTarget()) return false;
  const std::string dir = DirName(target_);
  // Built in place: GCC 12 at -O3 inlines "." + stem and raises a false -Wrestrict on it.
  tempPrefix_ = TempNameStem(target_);
  tempPrefix_.insert(tempPrefix_.begin(), '.');
  tempPrefix_ += '.';
  RemoveStaleTemporaries(dir);
  if (!OpenTemporary(dir)) return false;
  // The owner first: giving a file away clears its set-ID bits, which the mode then puts back.
  if (targetExists_ && !KeepOwner()) return false;
  if (targetExists_ && ops_.Fchmod(fd_, targetMode_) != 0) {
    error_ = errno;
    return false;
  }
  dirFd_ = ops_.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd_ < 0) {
    error_ = errno;
    return false;
  }
  gathered_ = std::make_unique_for_overwrite<char[]>(kGatherSize);
  writeback_ = std::make_unique<EarlyWriteback>(ops_, fd_);
  parts_.reserve(kMaxParts);
  return true;
}

// The new file is this process's: it takes the old one's owner and group where the process may
// set them. Root may set both; others keep the group when they belong to it, and can never give
// the file away, which loses nothing that they could have kept.
bool FileReplacement::KeepOwner() {
  struct stat st;
  if (ops_.Fstat(fd_, st) != 0) {
    error_ = errno;
    return false;
  }
  if ((st.st_uid == targetOwner_ && st.st_gid == targetGroup_) ||
      ops_.Fchown(fd_, targetOwner_, targetGroup_) == 0 || st.st_gid == targetGroup_ ||
      ops_.Fchown(fd_, static_cast<uid_t>(-1), targetGroup_) == 0) {
    return true;
  }
  groupLost_ = true;
  groupGot_ = st.st_gid;
  return true;
}

bool FileReplacement::OpenTemporary(const std::string& dir) {
  const mode_t mode = targetExists_ ? 0600 : 0666;
  fd_ = ops_.Open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd_ >= 0) return true;
  // File systems without unnamed files answer one of these; the temporary is then named at once.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error_ = errno;
    return false;
  }
  const std::string stem = dir + "/" + tempPrefix_ + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kMaxTempAttempts && fd_ < 0; ++attempt) {
    temp_ = stem + std::to_string(attempt) + ".tmp";
    fd_ = ops_.Open(temp_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  tempNamed_ = true;
  return true;
}

void FileReplacement::NameTemporary() {
  const std::string stem = DirName(target_) + "/" + tempPrefix_ + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    temp_ = stem + std::to_string(attempt) + ".tmp";
    if (ops_.LinkFd(fd_, temp_) == 0) {
      tempNamed_ = true;
      return;
    }
    if (errno != EEXIST) Fail(errno);
  }
  Fail(EEXIST);
}

void FileReplacement::RemoveStaleTemporaries(const std::string& dir) const {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(tempPrefix_)) continue;
    const pid_t owner = TemporaryOwner(name.substr(tempPrefix_.size()));
    // A temporary of this process may hold the only old copy after a failed save: it stays.
    if (owner == 0 || owner == ::getpid() || ProcessRuns(owner)) continue;
    ops_.Unlink(dir + "/" + std::string(name));
  }
  ::closedir(folder);
}

void FileReplacement::AppendSlowly(std::string_view bytes) {
  size_ += static_cast<int64_t>(bytes.size());
  if (bytes.size() < kGatherBelow) {
    PassBatch();
    std::memcpy(gathered_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
    return;
  }
  // The run before it, the piece, and the run that ending the batch may end.
  if (parts_.size() + 3 > kMaxParts) PassBatch();
  EndRun();
  parts_.push_back({const_cast<char*>(bytes.data()), bytes.size()});
}

// The batch goes to the writing thread, and the one written before it, done with, is filled next.
void FileReplacement::PassBatch() {
  EndRun();
  if (!writes_) {
    writes_ =
        std::make_unique<BackgroundWrites>([this](std::span<iovec> parts) { WriteParts(parts); });
    spare_ = std::make_unique_for_overwrite<char[]>(kGatherSize);
    spareParts_.reserve(kMaxParts);
  }
  writes_->Start(parts_);
  // Swapped, the vectors and buffers keep their memory: the batch being written stays in place.
  std::swap(gathered_, spare_);
  std::swap(parts_, spareParts_);
  parts_.clear();
  used_ = 0;
  runStart_ = 0;
}

void FileReplacement::StopWriting() { writes_.reset(); }

void FileReplacement::EndRun() {
  if (used_ > runStart_) parts_.push_back({gathered_.get() + runStart_, used_ - runStart_});
  runStart_ = used_;
}

void FileReplacement::Flush() {
  EndRun();
  if (writes_) writes_->Wait();
  WriteParts(parts_);
  parts_.clear();
  used_ = 0;
  runStart_ = 0;
}

void FileReplacement::WriteParts(std::span<iovec> parts) {
  while (!parts.empty()) {
    const ssize_t n = ops_.Writev(fd_, parts.data(), static_cast<int>(parts.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(ENOSPC);
    sent_ += n;
    writeback_->Written(sent_);
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      if (left < parts.front().iov_len) {
        parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + left;
        parts.front().iov_len -= left;
        break;
      }
      left -= parts.front().iov_len;
      parts = parts.subspan(1);
    }
  }
}

// Freeing the blocks of a large file takes a while: the old copy's name goes now, its blocks when
// the last reference to it closes, on another thread.
void FileReplacement::RemoveOldCopy() {
  const int oldCopy = ::open(temp_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  ops_.Unlink(temp_);
  if (oldCopy < 0) return;
  try {
    std::thread([oldCopy] { ::close(oldCopy); }).detach();
  } catch (const std::system_error&) {
    ::close(oldCopy);
  }
}

void FileReplacement::Commit(const std::function<uint64_t()>& hash) {
  Flush();
  writes_.reset();
  writeback_.reset();
  if (ops_.Fsync(fd_) != 0) Fail(errno);
  struct stat st;
  if (ops_.Fstat(fd_, st) != 0) Fail(errno);
  written_ = IdentityOf(st, size_, hash());
  if (!tempNamed_) NameTemporary();
  const int fd = fd_;
  fd_ = -1;
  if (ops_.Close(fd) != 0) Fail(errno);

  if (!targetExists_) {
    if (ops_.Rename(temp_, target_, 0) != 0) Fail(errno);
    tempNamed_ = false;
    if (ops_.Fsync(dirFd_) != 0) {
      const int error = errno;
      ops_.Unlink(target_);
      Fail(error);
    }
    NoteChangeTime();
    return;
  }

  // Exchanging keeps the old version under the temporary name until the folder is synced, so
  // that a failed sync can still put it back.
  bool exchanged = ops_.Rename(temp_, target_, RENAME_EXCHANGE) == 0;
  if (!exchanged) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail(errno);
    // A file system without exchange: a plain rename, after which a failed sync cannot undo.
    if (ops_.Rename(temp_, target_, 0) != 0) Fail(errno);
    tempNamed_ = false;
  }
  if (ops_.Fsync(dirFd_) != 0) {
    const int error = errno;
    // Should the exchange back fail, the temporary name holds the only old copy: keep it.
    if (exchanged && ops_.Rename(temp_, target_, RENAME_EXCHANGE) != 0) tempNamed_ = false;
    Fail(error);
  }
  // The new version is in place and durable; an old copy that cannot be removed loses nothing.
  if (exchanged) RemoveOldCopy();
  tempNamed_ = false;
  NoteChangeTime();
}

// Giving the file its name sets its change time again: the identity takes the time it has now.
void FileReplacement::NoteChangeTime() {
  struct stat st;
  if (ops_.Lstat(target_, st) != 0) return;
  const FileIdentity now = IdentityOf(st, size_, written_.hash);
  if (now.device == written_.device && now.inode == written_.inode) {
    written_.ctimeNs = now.ctimeNs;
  }
}

void FileReplacement::Fail(int error) {
  throw InOutError("'" + name_ + "' " + QEL_SJIS("の書き込みエラー: ") + FileErrorText(error));
}

}  // namespace qel
