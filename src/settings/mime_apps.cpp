#include "settings/mime_apps.h"

#include <QByteArrayList>
#include <optional>

namespace qel {
namespace {

constexpr char DefaultGroup[] = "[Default Applications]";

struct Lines {
  QByteArrayList lines;
  bool finalNewline = true;
};

Lines Split(const QByteArray& list) {
  Lines split;
  if (list.isEmpty()) return split;
  split.lines = list.split('\n');
  split.finalNewline = list.endsWith('\n');
  if (split.finalNewline) split.lines.removeLast();
  return split;
}

QByteArray Join(const Lines& split) {
  QByteArray joined = split.lines.join('\n');
  if (split.finalNewline && !split.lines.isEmpty()) joined += '\n';
  return joined;
}

bool IsGroupHeader(const QByteArray& line) { return line.trimmed().startsWith('['); }

// The lines of the default group: [first, end) after its header, or nothing without the group.
struct Group {
  qsizetype header;
  qsizetype end;
};

std::optional<Group> FindDefaultGroup(const QByteArrayList& lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() != DefaultGroup) continue;
    qsizetype end = i + 1;
    while (end < lines.size() && !IsGroupHeader(lines[end])) ++end;
    return Group{i, end};
  }
  return std::nullopt;
}

std::optional<qsizetype> FindKey(const QByteArrayList& lines, const Group& group,
                                 const QByteArray& key) {
  for (qsizetype i = group.header + 1; i < group.end; ++i) {
    const qsizetype equals = lines[i].indexOf('=');
    if (equals > 0 && lines[i].left(equals).trimmed() == key) return i;
  }
  return std::nullopt;
}

QByteArrayList Values(const QByteArray& line) {
  QByteArrayList values;
  for (const QByteArray& value : line.mid(line.indexOf('=') + 1).trimmed().split(';')) {
    if (!value.trimmed().isEmpty()) values += value.trimmed();
  }
  return values;
}

// A rewritten line keeps the carriage return of a file with CR LF line ends.
QByteArray KeyLine(const QByteArray& key, const QByteArrayList& values, bool carriageReturn) {
  return key + '=' + values.join(';') + ';' + (carriageReturn ? "\r" : "");
}

}  // namespace

QByteArray SetDefaultApplication(const QByteArray& list, const QByteArray& mimeType,
                                 const QByteArray& desktopId) {
  Lines split = Split(list);
  QByteArrayList& lines = split.lines;
  const std::optional<Group> group = FindDefaultGroup(lines);
  if (!group) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines += QByteArray();
    lines += DefaultGroup;
    lines += KeyLine(mimeType, {desktopId}, false);
    split.finalNewline = true;
    return Join(split);
  }
  if (const auto at = FindKey(lines, *group, mimeType)) {
    QByteArrayList values = Values(lines[*at]);
    values.removeAll(desktopId);
    values.prepend(desktopId);
    lines[*at] = KeyLine(mimeType, values, lines[*at].endsWith('\r'));
    return Join(split);
  }
  // After the group's last entry, before the blank lines that part it from the next group.
  qsizetype insertAt = group->end;
  while (insertAt > group->header + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
  const bool carriageReturn = lines[group->header].endsWith('\r');
  if (insertAt == lines.size()) split.finalNewline = true;
  lines.insert(insertAt, KeyLine(mimeType, {desktopId}, carriageReturn));
  return Join(split);
}

QByteArray RemoveDefaultApplication(const QByteArray& list, const QByteArray& mimeType,
                                    const QByteArray& desktopId) {
  Lines split = Split(list);
  QByteArrayList& lines = split.lines;
  const std::optional<Group> group = FindDefaultGroup(lines);
  if (!group) return list;
  const auto at = FindKey(lines, *group, mimeType);
  if (!at) return list;
  QByteArrayList values = Values(lines[*at]);
  if (values.removeAll(desktopId) == 0) return list;
  if (values.isEmpty()) {
    lines.removeAt(*at);
  } else {
    lines[*at] = KeyLine(mimeType, values, lines[*at].endsWith('\r'));
  }
  return Join(split);
}

}  // namespace qel
