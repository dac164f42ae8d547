/*
 * Edits the text of a mimeapps.list in memory and hands back the new text; reading and writing the
 * file is left to the caller. Both public functions split the list into lines, find the default
 * group and then the key's line inside it, change or add lines there, and join the lines again.
 * Split and Join are exact inverses, so untouched lines keep their bytes, stray spaces and
 * carriage returns included. Comparisons work on trimmed views, which is why such bytes don't hide
 * a header or a key.
 */
#include "settings/mime_apps.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace qel {
namespace {

constexpr char DefaultGroup[] = "[Default Applications]";

std::string_view Trimmed(std::string_view s) {
  // The carriage return counts as space, so "[Default Applications]\r" from a CR LF file still
  // equals DefaultGroup.
  constexpr std::string_view Space = " \t\n\v\f\r";
  const std::size_t first = s.find_first_not_of(Space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(Space) - first + 1);
}

bool EndsWithCr(const std::string& line) { return !line.empty() && line.back() == '\r'; }

// A list cut at its line feeds. A carriage return stays at the end of its line, and finalNewline
// records whether the last line was ended too, which the lines alone can't tell.
struct Lines {
  std::vector<std::string> lines;
  bool finalNewline = true;
};

Lines Split(const std::string& list) {
  Lines split;
  // An empty list gives no lines, with finalNewline left true; list.back() below needs at least
  // one byte.
  if (list.empty()) return split;
  for (std::size_t start = 0;;) {
    const std::size_t end = list.find('\n', start);
    split.lines.push_back(list.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  split.finalNewline = list.back() == '\n';
  // The text after a closing line feed is an empty piece, not a line: "a\n" is cut into "a" and
  // "", and the "" goes.
  if (split.finalNewline) split.lines.pop_back();
  return split;
}

std::string Join(const Lines& split) {
  std::string joined;
  for (std::size_t i = 0; i < split.lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += split.lines[i];
  }
  if (split.finalNewline && !split.lines.empty()) joined += '\n';
  return joined;
}

bool IsGroupHeader(const std::string& line) { return Trimmed(line).starts_with('['); }

// The lines of the default group: [first, end) after its header, or nothing without the group.
struct Group {
  std::size_t header;
  std::size_t end;
};

// Takes the first group of that name; a second one further down is not looked at.
std::optional<Group> FindDefaultGroup(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Trimmed(lines[i]) != DefaultGroup) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !IsGroupHeader(lines[end])) ++end;
    return Group{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, const Group& group,
                                   const std::string& key) {
  for (std::size_t i = group.header + 1; i < group.end; ++i) {
    const std::size_t equals = lines[i].find('=');
    // A line that begins with '=' has no key. A commented-out entry doesn't match either, as its
    // '#' is part of the text compared.
    if (equals != std::string::npos && equals > 0 &&
        Trimmed(std::string_view(lines[i]).substr(0, equals)) == key) {
      return i;
    }
  }
  return std::nullopt;
}

// Expects a line with '=', as FindKey returns. Empty items are dropped: "k= a ;;b;" gives "a" and
// "b".
std::vector<std::string> Values(const std::string& line) {
  std::vector<std::string> values;
  const std::string_view list = Trimmed(std::string_view(line).substr(line.find('=') + 1));
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view value = Trimmed(list.substr(start, end - start));
    if (!value.empty()) values.emplace_back(value);
    // With no further ';' end is list.size(), so start passes it and the loop ends.
    start = end + 1;
  }
  return values;
}

// Removes every copy of value; gives how many there were.
std::size_t RemoveAll(std::vector<std::string>& values, const std::string& value) {
  const std::size_t before = values.size();
  values.erase(std::remove(values.begin(), values.end(), value), values.end());
  return before - values.size();
}

// A rewritten line keeps the carriage return of a file with CR LF line ends.
std::string KeyLine(const std::string& key, const std::vector<std::string>& values,
                    bool carriageReturn) {
  std::string line = key + '=';
  for (std::size_t i = 0; i < values.size(); ++i) line += (i > 0 ? ";" : "") + values[i];
  return line + ';' + (carriageReturn ? "\r" : "");
}

}  // namespace

std::string SetDefaultApplication(const std::string& list, const std::string& mimeType,
                                  const std::string& desktopId) {
  Lines split = Split(list);
  std::vector<std::string>& lines = split.lines;
  const std::optional<Group> group = FindDefaultGroup(lines);
  if (!group) {
    // A blank line parts the new group from what precedes it, unless the list is empty or already
    // ends with a blank line.
    if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(DefaultGroup);
    lines.push_back(KeyLine(mimeType, {desktopId}, false));
    split.finalNewline = true;
    return Join(split);
  }
  if (const auto at = FindKey(lines, *group, mimeType)) {
    std::vector<std::string> values = Values(lines[*at]);
    // Taking the id out first keeps it from being listed twice: "a;b;" with b becomes "b;a;".
    RemoveAll(values, desktopId);
    values.insert(values.begin(), desktopId);
    lines[*at] = KeyLine(mimeType, values, EndsWithCr(lines[*at]));
    return Join(split);
  }
  // After the group's last entry, before the blank lines that part it from the next group.
  std::size_t insertAt = group->end;
  while (insertAt > group->header + 1 && Trimmed(lines[insertAt - 1]).empty()) --insertAt;
  // A new line has no old ending to keep, so the group's header decides.
  const bool carriageReturn = EndsWithCr(lines[group->header]);
  // When the entry becomes the last line it is ended with a line feed, even if the list had none
  // there.
  if (insertAt == lines.size()) split.finalNewline = true;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               KeyLine(mimeType, {desktopId}, carriageReturn));
  return Join(split);
}

std::string RemoveDefaultApplication(const std::string& list, const std::string& mimeType,
                                     const std::string& desktopId) {
  Lines split = Split(list);
  std::vector<std::string>& lines = split.lines;
  const std::optional<Group> group = FindDefaultGroup(lines);
  if (!group) return list;
  const auto at = FindKey(lines, *group, mimeType);
  if (!at) return list;
  std::vector<std::string> values = Values(lines[*at]);
  // Returning the input here leaves a line that lacks the id as it was written; KeyLine would
  // normalize its spaces and semicolons.
  if (RemoveAll(values, desktopId) == 0) return list;
  if (values.empty()) {
    // The group's header stays, even when this was its last entry.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  } else {
    lines[*at] = KeyLine(mimeType, values, EndsWithCr(lines[*at]));
  }
  return Join(split);
}

}  // namespace qel
