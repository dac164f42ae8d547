#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qel {

// An initialisation file (sections of key=value lines) in CP932. Reading follows the rules the
// settings need: integers in decimal, or hexadecimal after "0x"/"0X" (longer than two characters)
// or "$"; a missing key or a value that is no integer gives the default; a Boolean is true when
// its integer is not 0; strings are read up to 1023 bytes. Writing keeps keys that already exist
// in their place and leaves other sections and lines untouched.
class IniFile {
 public:
  // Reads the file when it exists (a missing or unreadable file reads as empty). CP932 name.
  explicit IniFile(std::string fileName);

  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  // Writes the file (creating its folder when missing). Throws InOutError
  // "%s に書き込めません" with the file's full name when it cannot be written.
  void UpdateFile();

  const std::string& FileName() const { return fileName_; }

 private:
  struct Line;
  std::string fileName_;
  std::vector<std::string> lines_;  // the file as read and edited, without line ends
};

// The settings file: $XDG_CONFIG_HOME/qel/qel.ini (default ~/.config/qel/qel.ini), as a CP932
// name. The folder is created when the file is written.
std::string SettingsFileName();

}  // namespace qel
