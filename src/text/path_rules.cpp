#include "text/path_rules.h"

#include <cstddef>

#include "text/mbstring.h"
#include "text/sjis_case.h"

namespace qel {

namespace {

// Width of the character at i (1 or 2); a lead byte at the very end is one byte.
std::size_t CharWidth(const std::string& s, std::size_t i) {
  return IsDoubleByteChar(s.c_str() + i) ? 2 : 1;
}

// Offset of the last single-byte c in s, or npos.
std::size_t FindLast(const std::string& s, char c) {
  std::size_t found = std::string::npos;
  for (std::size_t i = 0; i < s.size(); i += CharWidth(s, i)) {
    if (s[i] == c) found = i;
  }
  return found;
}

}  // namespace

// A URL's scheme is ASCII, so the bytes can be taken one by one.
bool HasUrlScheme(const std::string& s) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (s.empty() || !isLetter(s[0])) return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return true;
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

bool HasDirectoryPart(const std::string& name) { return FindLast(name, '/') != std::string::npos; }

std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = FindLast(name, '/');
  if (slash == std::string::npos) return {};
  // A "/" after another "/" is a single-byte character: no trail byte is 0x2F.
  const bool keepSlash = slash == 0 || name[slash - 1] == '/';
  return name.substr(0, keepSlash ? slash + 1 : slash);
}

std::string NameWithoutDirectory(const std::string& name) {
  const std::size_t slash = FindLast(name, '/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string CompleteName(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string ShellLinkTarget(const std::string& directory, const std::string& target) {
  if (target.empty() || target.front() == '/' || HasUrlScheme(target)) return target;
  return CompleteName(directory, target);
}

std::string UpperExtension(const std::string& name) {
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < name.size(); i += CharWidth(name, i)) {
    if (name[i] == '/') dot = std::string::npos;
    if (name[i] == '.') dot = i;
  }
  if (dot == std::string::npos) return {};
  return UpperCaseSingleByte(name.substr(dot));
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // Upper-casing never turns a byte into a lead byte or back, so equal upper-cased names have
  // their characters in the same places.
  return a.size() == b.size() && UpperCaseSingleByte(a) == UpperCaseSingleByte(b);
}

}  // namespace qel
