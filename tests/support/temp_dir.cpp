/*
 * Gives tests their own folders on disk and writes and reads whole files. The constructor creates
 * a uniquely named folder, Write builds on File and WriteFile, and the destructor removes the
 * tree. IsolateUserFolders points the process environment at such a folder, so it must run before
 * code reads those variables.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qel::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qel-test-XXXXXX").string();
  // mkdtemp fills in the X's within pattern itself, so path_ is taken after the call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Without the owner's rights, which a test may have removed, remove_all could not empty the
  // folder.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  WriteFile(path, bytes);
  return path;
}

void IsolateUserFolders() {
  // Static, so the folder lasts until the program exits.
  static TempDir home;
  const std::string config = home.File("config");
  const std::string data = home.File("data");
  const std::string state = home.File("state");
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(data);
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qel::test
