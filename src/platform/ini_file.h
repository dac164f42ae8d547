#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// An initialisation file (sections of key=value lines) in CP932. Reading follows the rules the
// settings need: integers in decimal, or hexadecimal after "0x"/"0X" (longer than two characters)
// or "$", either with an optional sign; a missing key, a value that is no integer or one that
// does not fit in 32 bits gives the default; a Boolean is true when its integer is not 0; strings
// are read up to 1023 bytes, never ending in half a character. Section names and keys compare
// ASCII letters without case, like the system's initialisation files; lines starting with ";"
// are comments. Writing keeps keys that already exist in their place, adds a new key after the
// last line of its section and a new section at the end, and leaves other sections and lines
// untouched. The file is written with CR LF after every line, whatever line ends it was read
// with.
class IniFile {
 public:
  // Reads the file when it exists (a missing file reads as empty). Only a regular file of at most
  // kMaxFileBytes is read, opened so that nothing blocks (a named pipe, a device): anything else
  // reads as empty and ReadProblem() says why. The path is the system's (OS bytes), not a CP932
  // name: the settings file lives where the system says, also in a folder whose name CP932
  // cannot hold.
  explicit IniFile(std::string osPath);

  static constexpr int64_t kMaxFileBytes = 1 << 20;

  // Why the file that is there was not read, in Japanese (CP932); empty when it was read or
  // when there is none.
  const std::string& ReadProblem() const { return problem_; }

  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  // Writes the file (creating its folder when missing). Throws InOutError
  // "%s に書き込めません" with the file's full path when it cannot be written.
  void UpdateFile();

  const std::string& Path() const { return path_; }

 private:
  // Index in lines_ of the section's header line, or npos.
  std::size_t FindSection(const std::string& section) const;
  // Index of the key's line within the section that starts at header, or npos.
  std::size_t FindKey(std::size_t header, const std::string& key) const;
  const std::string* Value(const std::string& section, const std::string& key) const;

  std::string path_;
  std::vector<std::string> lines_;  // the file as read and edited, without line ends
  std::string problem_;
};

// The settings file: $XDG_CONFIG_HOME/qel/qel.ini (default ~/.config/qel/qel.ini), OS path. The
// folder is created when the file is written.
std::string SettingsFilePath();

}  // namespace qel
