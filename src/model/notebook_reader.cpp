#include "model/notebook_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/card_list.h"
#include "model/header_field.h"
#include "model/notebook_heap.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// Each fill costs a system call, and the hash runs over it while it is still in the cache.
constexpr int kReadBufferSize = 256 << 10;

// The same test as "the first field cut at "@" is exactly "$Title"": the mark is ASCII, so its
// bytes are whole characters and the "@" after them, if any, stands at a character start.
bool IsPageHeader(const std::string& line) {
  constexpr std::string_view kMark = "$Title";
  return line.starts_with(kMark) && (line.size() == kMark.size() || line[kMark.size()] == '@');
}

std::string DamageWarning(const std::string& fileName, int page, const std::string& what) {
  return QEL_SJIS("ファイルが不正") + "\r\n" + fileName + "\r\n" + std::to_string(page) +
         QEL_SJIS("ページ") + "\r\n" + what;
}

// IsLeadByte as a table: a title is stepped over byte by byte.
const std::array<bool, 256>& LeadBytes() {
  static const std::array<bool, 256> kLead = [] {
    std::array<bool, 256> lead{};
    for (int b = 0; b < 256; ++b) lead[b] = IsLeadByte(static_cast<unsigned char>(b));
    return lead;
  }();
  return kLead;
}

// The field from at up to the first "@" that starts a character, as SplitHead cuts it, without
// moving the rest of the line; at moves past that "@", or to the end of the line.
std::string_view NextField(const std::string& line, size_t& at) {
  const std::array<bool, 256>& lead = LeadBytes();
  const char* begin = line.c_str();
  const char* end = begin + line.size();
  const char* start = begin + at;
  // Without a lead byte before it (an ID, a length, a title in single-byte characters), the
  // first "@" stands at a character start.
  const auto* mark = static_cast<const char*>(std::memchr(start, '@', end - start));
  const char* stop = mark != nullptr ? mark : end;
  if (std::none_of(start, stop, [&](char c) { return lead[static_cast<unsigned char>(c)]; })) {
    at = mark != nullptr ? static_cast<size_t>(mark + 1 - begin) : line.size();
    return {start, static_cast<size_t>(stop - start)};
  }
  // As IsDoubleByteChar: a lead byte before the terminating NUL, or a NUL inside, stands alone.
  for (const char* p = start; p < end;
       p += lead[static_cast<unsigned char>(*p)] && p[1] != '\0' ? 2 : 1) {
    if (*p == '@') {
      at = static_cast<size_t>(p + 1 - begin);
      return {start, static_cast<size_t>(p - start)};
    }
  }
  at = line.size();
  return {start, static_cast<size_t>(end - start)};
}

int64_t CountBreaks(std::string_view bytes) {
  return static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

NotebookReader::NotebookReader(const std::string& fileName, MessageSink* sink)
    : file_(fileName, kReadBufferSize), fileName_(fileName), sink_(sink) {
  if (file_.EndOfFile()) {
    result_ = 1;
    return;
  }
  std::string field;
  file_.ReadLine(line_);
  CountLine();
  SplitHead(line_, "@", field);
  result_ = field == "QEL" ? 0 : 2;
  SplitHead(line_, "@", field);
  if (field != "010") result_ = 3;
  if (result_ != 0) return;
  const int64_t firstLine = breaks_ + 1;
  ReadAhead();
  if (!ended_ && !IsPageHeader(line_)) {
    // Nothing before them to take the lines: they become a page of their own.
    strayPageFirst_ = true;
    strayPagePending_ = true;
    strayTextLine_ = firstLine;
    ReadStrayLines(strayText_, 1);
  }
}

void NotebookReader::ReadAhead() {
  if (file_.EndOfFile()) {
    ended_ = true;
    return;
  }
  file_.ReadLine(line_);
  if (line_.empty() && file_.EndOfFile()) ended_ = true;
  CountLine();
}

void NotebookReader::CountLine() { breaks_ += CountBreaks(line_) + (file_.EndOfFile() ? 0 : 1); }

void NotebookReader::ReadStrayLines(std::string& text, int pageNumber) {
  for (;;) {
    text += line_;
    text += "\r\n";
    ReadAhead();
    if (ended_ || IsPageHeader(line_)) break;
  }
  if (strayRuns_++ == 0) firstStrayPage_ = pageNumber;
}

std::vector<std::string> NotebookReader::Damage() const {
  std::vector<std::string> warnings;
  if (strayRuns_ > 0) {
    warnings.push_back(
        DamageWarning(fileName_, firstStrayPage_,
                      QEL_SJIS("ページ外の行 ") + std::to_string(strayRuns_) + QEL_SJIS(" か所")));
  }
  if (shortPage_ > 0) {
    warnings.push_back(DamageWarning(fileName_, shortPage_,
                                     QEL_SJIS("ページの途中でファイルが終わっています (") +
                                         std::to_string(missingBytes_) + QEL_SJIS(" バイト不足)")));
  }
  return warnings;
}

void NotebookReader::WarnOfDamage() const {
  if (sink_ == nullptr) return;
  for (const std::string& warning : Damage()) sink_->Warning(warning);
}

bool NotebookReader::Next(CardData& page) {
  if (result_ != 0) return false;
  if (strayPagePending_) {
    strayPagePending_ = false;
    ++pagesRead_;
    page.ID = 0;
    textLine_ = strayTextLine_;
    page.Title.clear();
    page.Text.swap(strayText_);
    return true;
  }
  if (ended_) return false;
  size_t at = 0;
  NextField(line_, at);
  const std::string_view idField = NextField(line_, at);
  page.Title.assign(NextField(line_, at));
  const std::string_view lengthField = NextField(line_, at);
  page.ID = HeaderFieldToInt(idField);
  const int32_t length = HeaderFieldToLength(lengthField);
  ids_.push_back(page.ID);
  ++pagesRead_;

  // Sized by what the file still holds, so that a corrupt length never asks for gigabytes.
  const int size = file_.Deliverable(length);
  page.Text.clear();
  page.Text.reserve(static_cast<size_t>(size));
  // A file cut short from outside ends inside its last page: that page lost its end.
  textLine_ = breaks_ + 1;
  if (file_.ReadBlock(page.Text, size) < length && shortPage_ == 0) {
    shortPage_ = pagesRead_;
    missingBytes_ = length - static_cast<int64_t>(page.Text.size());
  }
  if (countLines_) breaks_ += CountBreaks(page.Text);

  ReadAhead();
  if (!ended_ && !IsPageHeader(line_)) ReadStrayLines(page.Text, pagesRead_);
  return true;
}

int32_t NotebookReader::FreshId() const {
  IDList ids;
  ids.Assign(ids_);
  return ids.NewID();
}

int CardList::LoadFromFile(const std::string& fileName) { return Load(fileName, nullptr); }

int CardList::LoadSoundFile(const std::string& fileName, std::vector<std::string>& damage) {
  damage.clear();
  return Load(fileName, &damage);
}

int CardList::Load(const std::string& fileName, std::vector<std::string>* refusedDamage) {
  NotebookReader reader(fileName, refusedDamage != nullptr ? nullptr : sink_);
  if (reader.Result() != 0) return reader.Result();
  LoadHeap heap(static_cast<int64_t>(reader.File().OpenedFile().st_size));

  // Built aside and swapped in at the end, so that a failed load leaves the open notebook alone.
  std::vector<std::unique_ptr<CardData>> pages;
  for (auto page = std::make_unique<CardData>(); reader.Next(*page);
       page = std::make_unique<CardData>()) {
    pages.push_back(std::move(page));
  }

  IDList newIds;
  newIds.Assign(reader.Ids());
  if (reader.StrayPageFirst()) pages.front()->ID = newIds.NewID();
  if (pages.empty()) {
    pages.push_back(std::make_unique<CardData>());
    pages.front()->ID = newIds.NewID();
  }
  if (refusedDamage != nullptr) {
    *refusedDamage = reader.Damage();
    if (!refusedDamage->empty()) return 4;
  }
  std::string newFileName = fileName;
  reader.WarnOfDamage();

  pages_.swap(pages);
  IDs = std::move(newIds);
  IDs.SetMessageSink(sink_);
  FileName.swap(newFileName);
  // The loop ends at the end of the file, so every byte has passed the reader's hash.
  Identity =
      IdentityOf(reader.File().OpenedFile(), reader.File().BytesRead(), reader.File().Hash());
  orderChanged_ = false;
  ++revision_;
  return 0;
}

}  // namespace qel
