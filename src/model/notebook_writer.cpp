#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "model/card_list.h"
#include "model/file_error_text.h"
#include "model/file_ops.h"
#include "model/file_replacement.h"
#include "text/hash64.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

constexpr std::string_view kSignature = "QEL@010\r\n";
// How far ahead of the pass its pages are fetched from memory: they lie all over it.
constexpr size_t kPrefetchPages = 16;

void Prefetch(const CardData& page) {
  __builtin_prefetch(page.Text.data());
  __builtin_prefetch(page.Text.data() + (page.Text.size() >= 2 ? page.Text.size() - 2 : 0));
}

// A page as the file holds it, in pieces given to emit: its header ("$Title@", the ID, "@", the
// title, "@", the length and CR LF), its text, and CR LF for a text that does not end with one.
// The writer and the hash take the same pieces.
template <typename Emit>
void EmitPage(const CardData& page, bool ended, Emit&& emit) {
  char head[32] = "$Title@";
  char* end = std::to_chars(head + 7, head + sizeof head - 1, page.ID).ptr;
  *end++ = '@';
  emit(std::string_view(head, static_cast<size_t>(end - head)));
  emit(std::string_view(page.Title));
  char tail[32] = "@";
  end = std::to_chars(tail + 1, tail + sizeof tail - 2, page.Text.size() + (ended ? 0 : 2)).ptr;
  *end++ = '\r';
  *end++ = '\n';
  emit(std::string_view(tail, static_cast<size_t>(end - tail)));
  emit(std::string_view(page.Text));
  if (!ended) emit(std::string_view("\r\n"));
}

bool EndsWithCrLf(const CardData& page) { return page.Text.ends_with("\r\n"); }

// The hash of the file that the pages make, as EmitPage lays them out; stops early when asked.
uint64_t HashOfFile(const std::vector<std::unique_ptr<CardData>>& pages, std::stop_token stop) {
  Hash64 hash;
  hash.Update(kSignature);
  for (const auto& page : pages) {
    if (stop.stop_requested()) break;
    EmitPage(*page, EndsWithCrLf(*page), [&hash](std::string_view bytes) { hash.Update(bytes); });
  }
  return hash.Digest();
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
// back different. Steps over characters as SplitHead does, a NUL byte being one of them; a CR LF
// may also begin at a trail byte.
bool TitleReadsBack(const std::string& title) {
  // IsLeadByte as a table: a save looks at every title.
  static const std::array<bool, 256> kLead = [] {
    std::array<bool, 256> lead{};
    for (int b = 0; b < 256; ++b) lead[b] = IsLeadByte(static_cast<unsigned char>(b));
    return lead;
  }();
  const char* p = title.data();
  const char* end = p + title.size();
  auto crLfAt = [end](const char* at) { return at[0] == '\r' && at + 1 < end && at[1] == '\n'; };
  while (p < end) {
    if (*p == '@' || crLfAt(p)) return false;
    if (!kLead[static_cast<unsigned char>(*p)]) {
      ++p;
    } else if (p + 1 == end) {
      return false;
    } else if (p[1] == '\0') {
      ++p;
    } else {
      if (crLfAt(p + 1)) return false;
      p += 2;
    }
  }
  return true;
}

int CardList::SaveToFile(const std::string& fileName) {
  return SaveToFile(fileName, SystemFileOps());
}

int CardList::SaveToFile(const std::string& fileName, FileOps& ops) {
  static const std::string kTitleRefused =
      QEL_SJIS("保存できない文字 (@ や改行) を含むタイトルがあります");
  auto titlesReadBack = [this] {
    return std::all_of(pages_.begin(), pages_.end(),
                       [](const auto& page) { return TitleReadsBack(page->Title); });
  };
  FileReplacement file(ops, fileName);
  if (!file.Begin()) {
    SaveFailure = titlesReadBack() ? FileErrorText(file.Error()) : kTitleRefused;
    return 1;
  }
  // The hash runs on another core over the same bytes while this one writes them.
  uint64_t hash = 0;
  std::jthread hasher;
  try {
    hasher = std::jthread([this, &hash](std::stop_token stop) { hash = HashOfFile(pages_, stop); });
  } catch (const std::system_error&) {
    // No thread to be had: hashed here afterwards.
  }
  // One pass: each page is checked and written where it is in memory, and what it needs once the
  // save has succeeded is noted. The texts change only once every title is known to read back.
  const size_t count = pages_.size();
  std::vector<size_t> unended;
  std::vector<size_t> unsaved;
  try {
    file.Append(kSignature);
    for (size_t i = 0; i < count; ++i) {
      if (i + kPrefetchPages < count) __builtin_prefetch(pages_[i + kPrefetchPages].get());
      if (i + kPrefetchPages / 2 < count) Prefetch(*pages_[i + kPrefetchPages / 2]);
      const CardData& page = *pages_[i];
      if (!TitleReadsBack(page.Title)) {
        SaveFailure = kTitleRefused;
        return 1;
      }
      const bool ended = EndsWithCrLf(page);
      if (!ended) unended.push_back(i);
      if (page.Unsaved) unsaved.push_back(i);
      EmitPage(page, ended, [&file](std::string_view bytes) { file.Append(bytes); });
    }
    file.Flush();
  } catch (...) {
    // As when every title was checked and every text given its CR LF before anything was written.
    file.StopWriting();
    if (hasher.joinable()) {
      hasher.request_stop();
      hasher.join();
    }
    if (!titlesReadBack()) {
      SaveFailure = kTitleRefused;
      return 1;
    }
    for (const auto& page : pages_) {
      if (!EndsWithCrLf(*page)) page->Text += "\r\n";
    }
    throw;
  }
  // The hash is needed once the bytes are on the disk, and the texts are ended once it has read
  // them: the sync does not wait for it.
  auto hashOfFile = [&] {
    if (hasher.joinable()) {
      hasher.join();
    } else {
      hash = HashOfFile(pages_, {});
    }
    return hash;
  };
  try {
    file.Commit(hashOfFile);
  } catch (...) {
    if (hasher.joinable()) {
      hasher.request_stop();
      hasher.join();
    }
    for (size_t i : unended) pages_[i]->Text += "\r\n";
    throw;
  }
  for (size_t i : unended) pages_[i]->Text += "\r\n";
  FileName = fileName;
  Identity = file.Written();
  for (size_t i : unsaved) pages_[i]->Unsaved = false;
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
