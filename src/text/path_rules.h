#pragma once

#include <string>

namespace qel {

// The rules for the CP932 file names of notebooks and links. "/" is the only separator. Every
// scan steps over double-byte characters, so a trail byte is never taken for "/", "." or a
// letter.

/// True when name holds a "/" of its own.
bool HasDirectoryPart(const std::string& name);

/// Everything before the last "/", without that "/" unless it is the first character or follows
/// another "/" (so the root keeps its slash: "/a.qel" gives "/"). Empty without a "/".
std::string DirectoryOf(const std::string& name);

/// What follows the last "/"; all of name without a "/".
std::string NameWithoutDirectory(const std::string& name);

/// directory, "/" and name with exactly one "/" between them; name alone when directory is
/// empty, so that a notebook opened by a bare name completes a bare name to itself.
std::string CompleteName(const std::string& directory, const std::string& name);

/// A shell link's target completed as the desktop is to get it: a relative path is completed
/// with directory (CompleteName). An absolute path, a URL (a letter, then letters, digits, "+",
/// "-" or ".", then ":", as in "https:" or "mailto:") and any target when directory is empty stay
/// as written.
std::string ShellLinkTarget(const std::string& directory, const std::string& target);

/// Whether target starts with a URL scheme as ShellLinkTarget takes it.
bool HasUrlScheme(const std::string& target);

/// The text from the last "." after the last "/", with a-z of single-byte characters in upper
/// case; empty when there is none.
std::string UpperExtension(const std::string& name);

/// Equal byte for byte, except that a-z and A-Z of single-byte characters are equal.
/// Double-byte characters are never folded: "ア.QEL" (0x83 0x41) and "ヂ.qel" (0x83 0x61)
/// differ.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace qel
