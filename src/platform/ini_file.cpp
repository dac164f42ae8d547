/*
 * Holds an initialisation file in memory as plain lines and reads and edits settings directly in
 * them. The constructor reads the file once into lines_, or leaves it empty and notes a problem;
 * each read or write then searches the lines anew for the section header and for the key below it.
 * Writes change only lines_, and nothing reaches the disk before UpdateFile. Text is CP932, so the
 * scan for "]" and the name comparison step over double-byte characters, whose second byte can
 * look like ASCII.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "text/errors.h"
#include "text/mbstring.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr std::size_t kNone = std::string::npos;
constexpr std::size_t kMaxStringBytes = 1023;

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Both names must have the same length in bytes. "Left" equals "LEFT", but the second byte of a
// double-byte character may lie in the range of the letters, and folding its case would make two
// different characters equal.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Trail bytes of double-byte characters are compared exactly.
    if (IsDoubleByteChar(a.data() + i)) {
      if (i + 1 >= a.size() || x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The name of a "[name]" line, or nothing when the line is no section header.
bool SectionName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  // "]" can be a trail byte: look for it at character starts only.
  std::size_t i = 1;
  // Without a "]" the name runs to the end of the line; what follows a "]" is ignored. For "[ab]
  // x" the loop stops at i = 3 and the name is the 2 bytes from index 1.
  while (i < line.size() && line[i] != ']') {
    i += (IsDoubleByteChar(line.data() + i) && i + 1 < line.size()) ? 2 : 1;
  }
  name = Trim(line.substr(1, i - 1));
  return true;
}

// Splits "key=value"; false for a line without "=" and for a comment.
bool KeyAndValue(std::string_view line, std::string_view& key, std::string_view& value) {
  line = Trim(line);
  if (line.empty() || line.front() == ';') return false;
  // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c".
  const std::size_t equals = line.find('=');  // never a trail byte
  if (equals == std::string_view::npos) return false;
  key = Trim(line.substr(0, equals));
  value = Trim(line.substr(equals + 1));
  return true;
}

// Decimal must fit int32; hexadecimal may use all 32 bits ("$FFFFFFFF" is -1).
bool ParseInteger(std::string_view text, int32_t& result) {
  // result is set only on success. "-$10" loses its sign, then its prefix, and gives -16; a bare
  // "0x" is too short for the prefix test and fails as decimal at the "x".
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // The negative limit is one larger so that "-2147483648" passes: bits is then 0x80000000, and 0u
  // - bits is the same pattern, the smallest int32.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t value = 0;
  for (char c : text) {
    const int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return false;
  }
  const auto bits = static_cast<uint32_t>(value);
  result = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

// The longest prefix of at most max bytes that ends at a character boundary.
std::string CutAtCharacter(std::string_view text, std::size_t max) {
  // With max 1023, a double-byte character that starts at index 1022 would end at 1024 and is left
  // out whole, giving 1022 bytes.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = IsDoubleByteChar(text.data() + end) ? 2 : 1;
    if (end + width > max) break;
    end += width;
  }
  return std::string(text.substr(0, end));
}

// Accepts LF and CR LF. A line end at the end of the file adds no empty line, so "a\r\nb\n" gives
// "a" and "b", and reading and writing again does not make the file grow.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.emplace_back(bytes, start, end - start);
    start = next;
  }
  return lines;
}

std::string TooLargeText() {
  return QEL_SJIS("大きすぎます (") + std::to_string(IniFile::kMaxFileBytes >> 20) +
         QEL_SJIS(" MB まで)");
}

std::string ReadErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QEL_SJIS("読む権限がありません");
    case ENOTDIR:
      return QEL_SJIS("フォルダの場所にファイルがあります");
    case ELOOP:
      return QEL_SJIS("シンボリックリンクがたどれません");
    default:
      return QEL_SJIS("読み込めません (errno ") + std::to_string(error) + ")";
  }
}

// Reads the whole file unless it holds more than max bytes; false on a read error or when it
// does (bytes then holds more than max). The buffer starts at the size the file has (`expected`)
// and one byte to see it end, and grows only for a file that holds more than it says: filling a
// buffer of the largest size allowed took a megabyte of fresh memory at every start.
bool ReadAtMost(int fd, int64_t max, int64_t expected, std::string& bytes) {
  const auto limit = static_cast<size_t>(max);
  bytes.resize(static_cast<size_t>(std::clamp<int64_t>(expected, 0, max)) + 1);
  size_t got = 0;
  for (;;) {
    // A full buffer does not yet mean the end. With limit + 1 bytes read the file is too large;
    // otherwise the buffer doubles, but not beyond limit + 1. It starts with at least one byte, so
    // doubling makes progress.
    if (got == bytes.size()) {
      if (got > limit) break;
      bytes.resize(std::min(limit + 1, got * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // At most limit bytes remain here, which is how the constructor tells a read error, whose
      // errno it still needs, from a file that is too large.
      bytes.resize(got);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return got <= limit;
}

[[noreturn]] void FailToWrite(const std::string& path) {
  std::string message = QEL_SJIS("%s に書き込めません");
  message.replace(message.find("%s"), 2, PathForMessage(path));
  throw InOutError(message);
}

}  // namespace

IniFile::IniFile(std::string osPath) : path_(std::move(osPath)) {
  // Without blocking: a named pipe would wait for a writer, a device never end.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) problem_ = ReadErrorText(errno);
    return;
  }
  std::string bytes;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    problem_ = ReadErrorText(errno);
  } else if (S_ISDIR(st.st_mode)) {
    problem_ = QEL_SJIS("ファイルではなくフォルダです");
  } else if (!S_ISREG(st.st_mode)) {
    problem_ = QEL_SJIS("普通のファイルではありません (デバイスや名前付きパイプなど)");
  } else if (!ReadAtMost(fd, kMaxFileBytes, st.st_size, bytes)) {
    problem_ = bytes.size() > kMaxFileBytes ? TooLargeText() : ReadErrorText(errno);
  }
  ::close(fd);
  if (problem_.empty()) lines_ = SplitLines(bytes);
}

// Of two sections with the same name, only the first is found.
std::size_t IniFile::FindSection(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i], name) && SameName(name, section)) return i;
  }
  return kNone;
}

std::size_t IniFile::FindKey(std::size_t header, const std::string& key) const {
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    std::string_view name;
    std::string_view value;
    // The next header ends the section, so an equal key in a later section is not found; of equal
    // keys within one, the first counts.
    if (SectionName(lines_[i], name)) break;
    if (KeyAndValue(lines_[i], name, value) && SameName(name, key)) return i;
  }
  return kNone;
}

// Gives the whole "key=value" line, which the callers split again. The pointer is into lines_ and
// must not be kept across a write, which may move the strings.
const std::string* IniFile::Value(const std::string& section, const std::string& key) const {
  const std::size_t header = FindSection(section);
  if (header == kNone) return nullptr;
  const std::size_t line = FindKey(header, key);
  return line == kNone ? nullptr : &lines_[line];
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t defaultValue) const {
  const std::string* line = Value(section, key);
  std::string_view name;
  std::string_view value;
  int32_t result = 0;
  if (line && KeyAndValue(*line, name, value) && ParseInteger(value, result)) return result;
  return defaultValue;
}

// Goes through the integer, so a word such as "true" gives the default.
bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const std::string* line = Value(section, key);
  std::string_view name;
  std::string_view value;
  // A key with nothing after "=" gives an empty string, not the default.
  if (!line || !KeyAndValue(*line, name, value)) return defaultValue;
  return CutAtCharacter(value, kMaxStringBytes);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  std::size_t header = FindSection(section);
  if (header == kNone) {
    lines_.push_back("[" + section + "]");
    lines_.push_back(key + "=" + value);
    return;
  }
  const std::size_t line = FindKey(header, key);
  if (line != kNone) {
    // The key keeps its spelling; only the value changes.
    const std::string& old = lines_[line];
    // Keeps the line up to and with its "=": "Left = 10" set to 20 becomes "Left =20". FindKey
    // returns only lines that have a "=".
    lines_[line] = old.substr(0, old.find('=') + 1) + value;
    return;
  }
  // Blank lines that separate this section from the next stay below the new key; in a section
  // without lines it goes right under the header.
  std::size_t last = header;
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i], name)) break;
    if (!Trim(lines_[i]).empty()) last = i;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), key + "=" + value);
}

void IniFile::UpdateFile() {
  const std::filesystem::path path(path_);
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) FailToWrite(path_);

  std::string bytes;
  for (const std::string& line : lines_) bytes += line + "\r\n";
  // QSaveFile writes to a temporary file and replaces the old one at commit, so a failed write
  // leaves the previous settings whole.
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path.string())));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    FailToWrite(path_);
  }
}

std::string SettingsFilePath() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/qel/qel.ini";
}

}  // namespace qel
