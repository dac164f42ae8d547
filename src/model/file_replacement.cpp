#include "model/file_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/errors.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

constexpr size_t kChunk = 1 << 20;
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

}  // namespace

FileReplacement::FileReplacement(FileOps& ops, const std::string& cp932Name)
    : ops_(ops), name_(cp932Name) {}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ops_.Close(fd_);
  if (tempExists_) ops_.Unlink(temp_);
  if (dirFd_ >= 0) ops_.Close(dirFd_);
}

bool FileReplacement::ResolveTarget() {
  std::string path = OsPath(name_);
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (ops_.Lstat(path, st) != 0) {
      if (errno != ENOENT) return false;
      target_ = path;
      targetExists_ = false;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      // Another name of the file would keep the old contents: refuse instead of splitting them.
      if (!S_ISREG(st.st_mode) || st.st_nlink > 1) return false;
      if (ops_.Access(path, W_OK) != 0) return false;
      target_ = path;
      targetExists_ = true;
      targetMode_ = st.st_mode & 07777;
      return true;
    }
    std::string link;
    if (ops_.ReadLink(path, link) != 0 || link.empty()) return false;
    path = link[0] == '/' ? link : DirName(path) + "/" + link;
  }
  return false;
}

bool FileReplacement::Begin() {
  if (!ResolveTarget()) return false;
  const std::string dir = DirName(target_);
  const std::string prefix = dir + "/." + TempNameStem(target_) + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < kMaxTempAttempts && fd_ < 0; ++attempt) {
    temp_ = prefix + "." + std::to_string(attempt) + ".tmp";
    fd_ = ops_.Open(temp_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, targetExists_ ? 0600 : 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) return false;
  tempExists_ = true;
  if (targetExists_ && ops_.Fchmod(fd_, targetMode_) != 0) return false;
  dirFd_ = ops_.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd_ < 0) return false;
  buffer_.reserve(kChunk);
  return true;
}

void FileReplacement::Write(std::string_view data) {
  if (data.size() >= kChunk / 16) {
    Flush();
    WriteAll(data);
    return;
  }
  if (buffer_.size() + data.size() > kChunk) Flush();
  buffer_.append(data);
}

void FileReplacement::Flush() {
  WriteAll(buffer_);
  buffer_.clear();
}

void FileReplacement::WriteAll(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops_.Write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(ENOSPC);
    data.remove_prefix(static_cast<size_t>(n));
  }
}

void FileReplacement::Commit() {
  Flush();
  if (ops_.Fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (ops_.Close(fd) != 0) Fail(errno);

  if (!targetExists_) {
    if (ops_.Rename(temp_, target_, 0) != 0) Fail(errno);
    tempExists_ = false;
    if (ops_.Fsync(dirFd_) != 0) {
      const int error = errno;
      ops_.Unlink(target_);
      Fail(error);
    }
    return;
  }

  // Exchanging keeps the old version under the temporary name until the folder is synced, so
  // that a failed sync can still put it back.
  bool exchanged = ops_.Rename(temp_, target_, RENAME_EXCHANGE) == 0;
  if (!exchanged) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail(errno);
    // A file system without exchange: a plain rename, after which a failed sync cannot undo.
    if (ops_.Rename(temp_, target_, 0) != 0) Fail(errno);
    tempExists_ = false;
  }
  if (ops_.Fsync(dirFd_) != 0) {
    const int error = errno;
    // Should the exchange back fail, the temporary name holds the only old copy: keep it.
    if (exchanged && ops_.Rename(temp_, target_, RENAME_EXCHANGE) != 0) tempExists_ = false;
    Fail(error);
  }
  // The new version is in place and durable; an old copy that cannot be removed loses nothing.
  if (exchanged) ops_.Unlink(temp_);
  tempExists_ = false;
}

void FileReplacement::Fail(int error) {
  const char* reason = strerrordesc_np(error);
  throw InOutError("'" + name_ + "' " + QEL_SJIS("の書き込みエラー: ") +
                   (reason != nullptr ? reason : "errno " + std::to_string(error)));
}

}  // namespace qel
