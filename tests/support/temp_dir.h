#pragma once

#include <string>

namespace qel::test {

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes. path() is an OS path without a final "/".
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  /// Writes bytes to the file name in this folder and gives its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Points XDG_CONFIG_HOME and XDG_DATA_HOME (and HOME) at a temporary folder for the whole run.
void IsolateUserFolders();

// Writes and reads whole files (bytes as they are); ReadFile gives "" for a missing file.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace qel::test
