#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_ops.h"

namespace qel {

// A failure of the tool's own, with its message in UTF-8.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an export writes goes first into a hidden folder inside the output folder and is put in
// place only when all of it has been written: each entry of the hidden folder then replaces the
// entry of the same name in the output folder. Whatever fails, the output folder ends as it was:
// the hidden folder goes, and so does the output folder when Begin created it. Paths are OS
// paths; names given to MakeFolder and WriteFile are relative to the output folder.
class StagedOutput {
 public:
  StagedOutput(FileOps& ops, std::string folder);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  /// Creates the output folder if it is missing (not its parents) and the hidden folder. Throws
  /// ToolError.
  void Begin();
  /// The output folder with every symbolic link resolved (after Begin).
  const std::string& RealFolder() const { return realFolder_; }
  void MakeFolder(const std::string& name);
  void WriteFile(const std::string& name, std::string_view data);
  /// Puts every entry in place; on a failure the entries already moved go back. Throws ToolError.
  void Commit();

 private:
  [[noreturn]] void Fail(const std::string& path, int error) const;
  void RemoveStage();

  FileOps& ops_;
  std::string folder_;
  std::string realFolder_;
  std::string stage_;
  std::vector<std::string> entries_;  // top-level names in the stage, in the order made
  bool createdFolder_ = false;
  bool committed_ = false;
};

}  // namespace qel
