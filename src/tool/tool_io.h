#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace qel {

// The tool speaks Japanese in a Japanese locale and English everywhere else.
enum class Language { Japanese, English };

/// The language of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
/// (nullptr or "" for one that is not); English when none is.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
Language LanguageFromEnvironment();

// A text in both languages (UTF-8).
struct Bilingual {
  const char* japanese;
  const char* english;
};

// What a command writes to and in which language.
struct ToolIo {
  std::ostream& out;
  std::ostream& err;
  Language language = Language::English;
  bool outIsTerminal = false;  // for grep --color=auto

  const char* Say(const Bilingual& text) const {
    return language == Language::Japanese ? text.japanese : text.english;
  }
  /// "qeltool: " and the message (UTF-8) on a line of err.
  void Error(std::string_view message) const;
};

// Exit codes of every command.
enum ExitCode : int {
  kExitSuccess = 0,
  kExitFindings = 1,  // grep found nothing, check found broken links
  kExitFailure = 2,   // a usage or file error, told on stderr
};

/// The system's reason for errno (UTF-8).
std::string SystemReason(int error);

/// A CP932 text of the program (a file name, a model's message) as UTF-8 for a message.
std::string ForMessage(const std::string& cp932);

}  // namespace qel
