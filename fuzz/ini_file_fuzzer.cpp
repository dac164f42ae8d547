// Reads any bytes as the settings file, reads the program's keys, changes one and writes the file.
// The values read keep their limits, the value written reads back, and a file the program wrote
// is written again byte for byte.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_files.h"
#include "platform/ini_file.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace {

using qel::fuzz::WorkDir;
using qel::fuzz::WriteFile;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the string does not end in the lead byte of a double-byte character.
bool EndsAtCharacter(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) i += qel::IsDoubleByteChar(s.data() + i) ? 2 : 1;
  return i == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WorkDir() + "/qel.ini";
  WriteFile(path, data, size);
  const std::string settings = QEL_SJIS("設定");

  qel::IniFile ini(path);
  for (const char* key : {"top", "left", "height", "width", "FontSize", "Version"}) {
    (void)ini.ReadInteger(settings, key, -1);
  }
  (void)ini.ReadBool("Developer", "MarkingMenu", false);
  const std::string font = ini.ReadString(settings, "FontName", "");
  if (font.size() > 1023 || !EndsAtCharacter(font)) std::abort();

  ini.WriteInteger(settings, "width", 640);
  ini.WriteString("ListWindow", "top", "7");
  ini.UpdateFile();
  const std::string written = ReadFile(path);

  qel::IniFile reread(path);
  if (reread.ReadInteger(settings, "width", -1) != 640) std::abort();
  if (reread.ReadString("ListWindow", "top", "") != "7") std::abort();
  reread.UpdateFile();
  if (ReadFile(path) != written) std::abort();
  return 0;
}
