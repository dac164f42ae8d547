/*
 * Hands journals from callers to one writer thread through a single waiting slot. Submit fills the
 * slot and signals wake_; Run moves the job out, notes its path in writing_, writes without the
 * lock, then signals idle_ for Remove and Flush. mutex_ guards the slot, the path being written,
 * and the error and count fields.
 */
#include "model/journal_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "model/recovery_files.h"

namespace qel {

namespace {

int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a full disk, so the loop cannot spin.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Writes what write puts into the open file (0 or an errno) through a temporary file beside
// path, synced before the rename.
int WriteThrough(const std::string& path, const std::function<int(int fd)>& write) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // ENOENT is taken as a missing folder: it is made and the open tried once more.
  if (fd < 0 && errno == ENOENT) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeRecoveryFolder(path.substr(0, slash))) {
      return errno;
    }
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  if (fd < 0) return errno;
  int error = write(fd);
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

int WriteJournalFile(const std::string& path, const std::string& bytes) {
  return WriteThrough(path, [&](int fd) { return WriteAll(fd, bytes); });
}

int WriteJournalFile(const std::string& path, const JournalData& data) {
  return WriteThrough(path, [&](int fd) {
    int error = 0;
    EncodeJournal(data, [&](std::string_view piece) {
      // The callback has no way to stop the encoder, so pieces after a failure are skipped and the
      // first errno stands.
      if (error == 0) error = WriteAll(fd, piece);
    });
    return error;
  });
}

JournalWriter::JournalWriter() : thread_([this] { Run(); }) {}

JournalWriter::~JournalWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Run returns only on an empty slot, so a job left here would still be written before the
    // join.
    waiting_.reset();
  }
  wake_.notify_all();
  thread_.join();
}

void JournalWriter::Submit(const std::string& path, JournalData data,
                           std::function<void(JournalData&)> complete) {
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace(Job{path, std::move(data), std::move(complete)});
  }
  wake_.notify_all();
}

void JournalWriter::Remove(const std::string& path) {
  std::unique_lock lock(mutex_);
  // The slot is emptied first: the wait below releases the mutex, and the writer could otherwise
  // take that job. The unlink then runs under the lock, before another write can start.
  if (waiting_ && waiting_->path == path) waiting_.reset();
  idle_.wait(lock, [&] { return writing_ != path; });
  ::unlink(path.c_str());
}

void JournalWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !waiting_ && writing_.empty(); });
}

int JournalWriter::TakeError(std::string& path) {
  std::lock_guard lock(mutex_);
  const int error = error_;
  path = errorPath_;
  error_ = 0;
  errorPath_.clear();
  return error;
}

uint64_t JournalWriter::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void JournalWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || waiting_; });
    if (!waiting_) return;
    Job job = std::move(*waiting_);
    waiting_.reset();
    writing_ = job.path;
    // Unlocked for the conversion and the disk, so Submit waits for neither.
    lock.unlock();
    if (job.complete) job.complete(job.data);
    const int error = WriteJournalFile(job.path, job.data);
    lock.lock();
    writing_.clear();
    if (error == 0) {
      ++written_;
    } else if (error_ == 0) {
      error_ = error;
      errorPath_ = job.path;
    }
    idle_.notify_all();
  }
}

}  // namespace qel
