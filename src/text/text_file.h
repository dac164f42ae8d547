#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "text/hash64.h"

namespace qel {

// Reads a file through one buffer, by CR LF lines and by blocks of an exact byte count, mixed
// freely. Raw bytes: no conversion; NUL bytes are delivered like any other byte.
class CTextFile {
 public:
  /// Opens the existing file for reading only (a read-only file opens). A file that cannot be
  /// opened, or anything but a regular file (a directory, a device, a FIFO), gives a reader that
  /// is at its end from the start: test EndOfFile() right after construction. Throws ConvertError
  /// when the name has no OS path, and std::invalid_argument for a bufferSize below 1.
  CTextFile(const std::string& fileName, int bufferSize);
  ~CTextFile();
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  /// The next line without its CR LF; only the pair ends a line, also when a buffer fill splits
  /// it. The text after the last CR LF, or an empty line when the file ends with CR LF, comes
  /// with EndOfFile set. Returns false with an empty line only when EndOfFile was already set.
  /// Throws InOutError when reading fails.
  bool ReadLine(std::string& line);

  /// Delivers the next count bytes (count >= 0) into destination, which holds count + 1 bytes,
  /// and returns how many came: fewer at the end of the file. A NUL follows the bytes delivered.
  /// Served from the read-ahead first; the rest is read straight from the file into destination.
  /// Sets EndOfFile when the file's position reaches its end by a direct read, or when a block
  /// served from the buffer uses up the last, short fill. Throws InOutError when reading fails.
  int ReadBlock(char* destination, int count);

  /// The same, appending the bytes delivered to text.
  int ReadBlock(std::string& text, int count);

  bool EndOfFile() const { return endOfFile_; }

  /// The smaller of count and the bytes that can still be delivered by the file's current size:
  /// lets a caller size a block by what is there rather than by what a header claims.
  int Deliverable(int count);

  /// The hash of every byte read from the file so far, in file order (read-ahead included).
  uint64_t Hash() const { return hash_.Digest(); }
  /// How many bytes have been read from the file so far.
  int64_t BytesRead() const { return filePos_; }
  /// What the system said of the file when it was opened (zeros when it could not be opened).
  const struct stat& OpenedFile() const { return opened_; }

 private:
  void FillBuffer();
  // Reads up to count bytes at the file position; stops early only at the end of the file.
  int ReadFromFile(char* destination, int count);
  // The same, filling the used-up buffer with what follows in the same system call.
  int ReadWithReadAhead(char* destination, int count);
  [[noreturn]] void ThrowReadError(int error) const;

  std::string fileName_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  int bufferSize_;
  int bufferPos_ = 0;
  int bufferLen_ = 0;
  bool moreInFile_ = false;
  bool endOfFile_ = true;
  int64_t filePos_ = 0;
  int64_t fileSize_ = 0;
  struct stat opened_ {};
  Hash64 hash_;
};

}  // namespace qel
