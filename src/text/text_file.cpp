#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "text/errors.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

CTextFile::CTextFile(const std::string& fileName, int bufferSize)
    : fileName_(fileName), bufferSize_(bufferSize) {
  if (bufferSize < 1) throw std::invalid_argument("CTextFile: buffer size below 1");
  const std::string path = OsPath(fileName);
  int fd;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st;
  // A device or FIFO may never end (/dev/zero would be gathered into one endless line).
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  opened_ = st;
  fileSize_ = st.st_size;
  buffer_ = std::make_unique<char[]>(static_cast<size_t>(bufferSize) + 1);
  endOfFile_ = false;
  moreInFile_ = true;
  bufferLen_ = 0;
  bufferPos_ = bufferSize;
}

CTextFile::~CTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool CTextFile::ReadLine(std::string& line) {
  line.clear();
  if (endOfFile_) return false;
  bool crEndedLastFill = false;
  for (;;) {
    if (bufferPos_ >= bufferLen_) {
      if (!moreInFile_) {
        endOfFile_ = true;
        return true;
      }
      FillBuffer();
      if (crEndedLastFill && bufferLen_ > 0 && buffer_[0] == '\n') {
        line.pop_back();
        bufferPos_ = 1;
        return true;
      }
      crEndedLastFill = false;
      continue;
    }
    const char* start = buffer_.get() + bufferPos_;
    const char* end = buffer_.get() + bufferLen_;
    // buffer_[bufferLen_] is a NUL, so looking one byte past a CR stays inside the buffer.
    for (const char* cr = start;
         (cr = static_cast<const char*>(std::memchr(cr, '\r', end - cr))) != nullptr; ++cr) {
      if (cr[1] == '\n') {
        line.append(start, cr - start);
        bufferPos_ = static_cast<int>(cr - buffer_.get()) + 2;
        return true;
      }
    }
    line.append(start, end - start);
    crEndedLastFill = end[-1] == '\r';
    bufferPos_ = bufferLen_;
  }
}

int CTextFile::ReadBlock(char* destination, int count) {
  if (endOfFile_) {
    destination[0] = '\0';
    return 0;
  }
  destination[count] = '\0';
  const int available = bufferLen_ - bufferPos_;
  if (available >= count && available > 0) {
    std::memcpy(destination, buffer_.get() + bufferPos_, count);
    bufferPos_ += count;
    if (bufferPos_ == bufferLen_ && !moreInFile_) endOfFile_ = true;
    return count;
  }
  int delivered = 0;
  if (available > 0) {
    std::memcpy(destination, buffer_.get() + bufferPos_, available);
    delivered = available;
    bufferPos_ = bufferLen_;
  }
  const int wanted = count - delivered;
  const int got = ReadWithReadAhead(destination + delivered, wanted);
  delivered += got;
  if (got < wanted || (bufferLen_ == 0 && !moreInFile_)) {
    endOfFile_ = true;
    moreInFile_ = false;
    destination[delivered] = '\0';
  }
  return delivered;
}

int CTextFile::ReadBlock(std::string& text, int count) {
  if (endOfFile_) return 0;
  const size_t start = text.size();
  // Appending what is buffered spares zero-filling that part first, as resize would.
  const int buffered = std::clamp(bufferLen_ - bufferPos_, 0, count);
  if (buffered > 0) {
    text.append(buffer_.get() + bufferPos_, static_cast<size_t>(buffered));
    bufferPos_ += buffered;
    if (buffered == count) {
      if (bufferPos_ == bufferLen_ && !moreInFile_) endOfFile_ = true;
      return count;
    }
  }
  text.resize(start + static_cast<size_t>(count));
  const int delivered = buffered + ReadBlock(text.data() + start + buffered, count - buffered);
  text.resize(start + static_cast<size_t>(delivered));
  return delivered;
}

int CTextFile::Deliverable(int count) {
  if (endOfFile_ || count <= 0) return 0;
  const int64_t buffered = bufferLen_ > bufferPos_ ? bufferLen_ - bufferPos_ : 0;
  if (count <= buffered + (fileSize_ - filePos_)) return count;
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowReadError(errno);
  fileSize_ = st.st_size;
  const int64_t left = buffered + (fileSize_ > filePos_ ? fileSize_ - filePos_ : 0);
  return count <= left ? count : static_cast<int>(left);
}

void CTextFile::FillBuffer() {
  bufferLen_ = ReadFromFile(buffer_.get(), bufferSize_);
  if (bufferLen_ < bufferSize_) moreInFile_ = false;
  buffer_[bufferLen_] = '\0';
  bufferPos_ = 0;
}

int CTextFile::ReadWithReadAhead(char* destination, int count) {
  bufferPos_ = 0;
  bufferLen_ = 0;
  buffer_[0] = '\0';
  int done = 0;
  int ahead = 0;
  while (done < count) {
    iovec parts[2] = {{destination + done, static_cast<size_t>(count - done)},
                      {buffer_.get(), static_cast<size_t>(bufferSize_)}};
    const ssize_t n = ::readv(fd_, parts, 2);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The failure may lie in the read-ahead alone: the block's own read tells, and a fill
      // meets the rest later, as it would have without the read-ahead.
      filePos_ += done;
      return done + ReadFromFile(destination + done, count - done);
    }
    if (n == 0) {
      filePos_ += done;
      moreInFile_ = false;
      return done;
    }
    if (n > count - done) {
      ahead = static_cast<int>(n) - (count - done);
      hash_.Update({destination + done, static_cast<size_t>(count - done)});
      hash_.Update({buffer_.get(), static_cast<size_t>(ahead)});
      done = count;
    } else {
      hash_.Update({destination + done, static_cast<size_t>(n)});
      done += static_cast<int>(n);
    }
  }
  filePos_ += done + ahead;
  bufferLen_ = ahead;
  while (bufferLen_ < bufferSize_) {
    const ssize_t n = ::read(fd_, buffer_.get() + bufferLen_, bufferSize_ - bufferLen_);
    if (n < 0 && errno == EINTR) continue;
    // A failure here is left to the next fill, which reads from the same position.
    if (n < 0) break;
    if (n == 0) {
      moreInFile_ = false;
      break;
    }
    hash_.Update({buffer_.get() + bufferLen_, static_cast<size_t>(n)});
    bufferLen_ += static_cast<int>(n);
    filePos_ += n;
  }
  buffer_[bufferLen_] = '\0';
  return done;
}

int CTextFile::ReadFromFile(char* destination, int count) {
  int done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, destination + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowReadError(errno);
    }
    if (n == 0) break;
    hash_.Update({destination + done, static_cast<size_t>(n)});
    done += static_cast<int>(n);
  }
  filePos_ += done;
  return done;
}

void CTextFile::ThrowReadError(int error) const {
  const char* reason = strerrordesc_np(error);
  throw InOutError("'" + fileName_ + "' " + QEL_SJIS("の読み込みエラー: ") +
                   (reason != nullptr ? reason : "errno " + std::to_string(error)));
}

}  // namespace qel
