/*
 * Picks the message language from the locale variables and prepares error text for output.
 */
#include "tool/tool_io.h"

#include <cstdlib>
#include <cstring>

#include "tool/utf8_text.h"

namespace qel {

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    // The first non-empty value decides even when it is not Japanese: LC_ALL=C with
    // LANG=ja_JP.UTF-8 gives English.
    return std::strncmp(value, "ja", 2) == 0 ? Language::Japanese : Language::English;
  }
  return Language::English;
}

Language LanguageFromEnvironment() {
  return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ToolIo::Error(std::string_view message) const { err << "qeltool: " << message << '\n'; }

// The text is copied into the returned string before buffer goes out of scope.
std::string SystemReason(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

std::string ForMessage(const std::string& cp932) { return TextAsUtf8(cp932); }

}  // namespace qel
