#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "model/card_list.h"
#include "model/file_error_text.h"
#include "model/file_ops.h"
#include "model/file_replacement.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// A group by its name when the system knows one in plain ASCII, otherwise by its number.
std::string GroupName(gid_t group) {
  const long hint = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(hint > 0 ? hint : 16384));
  struct group entry;
  struct group* found = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    const std::string_view name = found->gr_name;
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
          return c > ' ' && static_cast<unsigned char>(c) < 0x7F;
        })) {
      return std::string(name);
    }
  }
  return std::to_string(group);
}

}  // namespace

// The reader ends the header line at CR LF and cuts it at the first "@" that starts a character:
// a title with either, or whose last byte is a lead byte that would join the "@" after it, comes
// back different. Steps over characters as SplitHead does, a NUL byte being one of them.
bool TitleReadsBack(const std::string& title) {
  if (title.find("\r\n") != std::string::npos) return false;
  const char* p = title.c_str();
  const char* end = p + title.size();
  while (p < end) {
    if (*p == '@') return false;
    if (p + 1 == end) return !IsLeadByte(static_cast<unsigned char>(*p));
    p += IsDoubleByteChar(p) ? 2 : 1;
  }
  return true;
}

int CardList::SaveToFile(const std::string& fileName) {
  return SaveToFile(fileName, SystemFileOps());
}

int CardList::SaveToFile(const std::string& fileName, FileOps& ops) {
  for (const auto& page : pages_) {
    if (!TitleReadsBack(page->Title)) {
      SaveFailure = QEL_SJIS("保存できない文字 (@ や改行) を含むタイトルがあります");
      return 1;
    }
  }
  FileReplacement file(ops, fileName);
  if (!file.Begin()) {
    SaveFailure = FileErrorText(file.Error());
    return 1;
  }
  // The headers side by side in one string and the texts where they are: each system call takes
  // a long run of both, and no text is copied.
  std::string headers = "QEL@010\r\n";
  std::vector<size_t> headerEnds;
  headerEnds.reserve(pages_.size());
  for (const auto& page : pages_) {
    if (RightJustify(page->Text, 2) != "\r\n") page->Text += "\r\n";
    headers += "$Title@";
    AppendNumber(headers, page->ID);
    headers += '@';
    headers += page->Title;
    headers += '@';
    AppendNumber(headers, static_cast<long long>(page->Text.size()));
    headers += "\r\n";
    headerEnds.push_back(headers.size());
  }
  std::vector<std::string_view> pieces;
  pieces.reserve(2 * pages_.size() + 1);
  size_t start = 0;
  for (size_t i = 0; i < pages_.size(); ++i) {
    pieces.emplace_back(headers.data() + start, headerEnds[i] - start);
    pieces.emplace_back(pages_[i]->Text);
    start = headerEnds[i];
  }
  if (pages_.empty()) pieces.emplace_back(headers);
  file.Write(pieces);
  file.Commit();
  FileName = fileName;
  Identity = file.Written();
  for (const auto& page : pages_) page->Unsaved = false;
  orderChanged_ = false;
  SaveFailure.clear();
  // Those who shared the file through its group may no longer read it: the user has to know.
  if (file.GroupLost() && sink_ != nullptr) {
    sink_->Warning(QEL_SJIS("ファイルのグループを保てませんでした") + "\r\n" + fileName + "\r\n" +
                   QEL_SJIS("グループ ") + GroupName(file.OldGroup()) + QEL_SJIS(" → ") +
                   GroupName(file.GroupGot()));
  }
  return 0;
}

}  // namespace qel
