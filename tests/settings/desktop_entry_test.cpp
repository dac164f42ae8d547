/*
 * Checks ExecOpeningFile by reading its output back. UnescapeString and then ExpandExec undo the
 * two layers of escaping, and the outcome must be the program path and the opened file as exactly
 * two arguments. The reader is strict: it throws on input it does not accept, which fails the test
 * instead of letting a nearly right quoting pass. A second test pins the exact text for three
 * paths.
 */
#include "settings/desktop_entry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {
namespace {

// A reader of Exec= values by the freedesktop.org desktop entry rules: the string escapes
// first, then the quoting rules and the field codes, %f standing for one file.
std::string UnescapeString(const std::string& value) {
  std::string plain;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as it stands.
    if (value[i] != '\\' || i + 1 == value.size()) {
      plain += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's':
        plain += ' ';
        break;
      case 'n':
        plain += '\n';
        break;
      case 't':
        plain += '\t';
        break;
      case 'r':
        plain += '\r';
        break;
      case '\\':
        plain += '\\';
        break;
      default:
        throw std::invalid_argument("unknown string escape");
    }
  }
  return plain;
}

std::vector<std::string> ExpandExec(const std::string& execValue, const std::string& file) {
  const std::string exec = UnescapeString(execValue);
  std::vector<std::string> arguments;
  std::string current;
  // Tells an empty argument from none: a pair of quotes with nothing between them yields an empty
  // string, while extra spaces yield nothing.
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%') {
      if (i + 1 == exec.size()) throw std::invalid_argument("lone %");
      const char code = exec[++i];
      if (code == '%') {
        current += '%';
      } else if (code == 'f' && !quoted) {
        // The file name is appended without being scanned, so the space in "My Notes" does not
        // start another argument.
        current += file;
      } else {
        throw std::invalid_argument("unexpected field code");
      }
      inArgument = true;
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\') {
        if (i + 1 == exec.size()) throw std::invalid_argument("backslash at the end");
        const char escaped = exec[++i];
        if (std::string_view("\"`$\\").find(escaped) == std::string_view::npos) {
          throw std::invalid_argument("bad escape");
        }
        current += escaped;
      } else {
        if (c == '`' || c == '$') throw std::invalid_argument("unescaped reserved character");
        current += c;
      }
    } else if (c == ' ') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      quoted = true;
      inArgument = true;
    } else {
      if (std::string_view("\t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) {
        throw std::invalid_argument("reserved character outside quotes");
      }
      current += c;
      inArgument = true;
    }
  }
  if (quoted) throw std::invalid_argument("unterminated quote");
  if (inArgument) arguments.push_back(current);
  return arguments;
}

TEST(ExecOpeningFile, StartsExactlyTheProgramWithTheNotebookAsItsOneArgument) {
  const char* const programs[] = {
      "/usr/bin/qel",
      "/opt/my apps/qel",
      "/home/u/\"quoted\"/qel",
      "/home/u/'single'/qel",
      "/srv/$HOME/qel",
      "/srv/100%/%f/qel",
      "/srv/back\\slash/qel",
      "/srv/`tick`/qel",
      "/srv/a b\"c$d%e\\f`g\\\\/qel",
      "/home/ユーザー/ノート 帳/qel",
      "/srv/line\nbreak\tand tab/qel",
  };
  const std::string notebook = "/home/u/My Notes/日記.qel";
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    const std::string exec = ExecOpeningFile(program);
    // A raw line break would end the Exec line in the desktop entry file, so it has to be written
    // as an escape.
    EXPECT_EQ(exec.find('\n'), std::string::npos);
    EXPECT_EQ(ExpandExec(exec, notebook), (std::vector<std::string>{program, notebook}));
  }
}

TEST(ExecOpeningFile, QuotesAsTheDesktopEntryRulesShow) {
  EXPECT_EQ(ExecOpeningFile("/usr/bin/qel"), "\"/usr/bin/qel\" %f");
  // A literal backslash in a quoted argument takes four backslashes in the file.
  EXPECT_EQ(ExecOpeningFile("/a\\b"), "\"/a\\\\\\\\b\" %f");
  // The percent sign is doubled so that it is not read as a field code. The dollar sign takes a
  // backslash from the quoting, and the string escape doubles that backslash, so two stand before
  // it in the file.
  EXPECT_EQ(ExecOpeningFile("/a%b$c"), "\"/a%%b\\\\$c\" %f");
}

}  // namespace
}  // namespace qel
