/*
 * Scans the pages for a pattern one field at a time: a page's title, when titles are asked for,
 * then its text. page_, inTitle_ and cursor_ hold the place reached, so Run can return at its
 * deadline and the next call goes on from there. Record takes the hits in, and NextField resets
 * the state that belongs to one field. ContextOfHit cuts out the line around a hit for display,
 * and PageListFingerprint gives a cheap value for telling whether stored offsets may be out of
 * date.
 */
#include "search/find_all.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/card_list.h"
#include "text/find_text.h"
#include "text/mbstring.h"

namespace qel {

namespace {

constexpr std::size_t kSliceBytes = 256 * 1024;

}  // namespace

FindAllSearch::FindAllSearch(const CardList& pages, ShownPage shown, std::string_view pattern,
                             FindAllOptions options, std::size_t hitLimit)
    : pages_(pages),
      shown_(std::move(shown)),
      matcher_(pattern, options.fold),
      titles_(options.titles),
      hitLimit_(hitLimit),
      inTitle_(options.titles) {
  if (matcher_.Empty()) page_ = pages_.Count();
}

bool FindAllSearch::Done() const { return page_ >= pages_.Count(); }

const std::string& FindAllSearch::TextOf(int page, bool inTitle) const {
  if (page == shown_.index) return inTitle ? shown_.title : shown_.text;
  const CardData& data = pages_.Items(page);
  return inTitle ? data.Title : data.Text;
}

void FindAllSearch::Record(const TextHit& hit, const std::string& field) {
  ++hitCount_;
  pageHit_ = true;
  // From here on line_ and linePos_ stand still: no later hit is stored, so no line number is
  // needed.
  if (hits_.size() >= hitLimit_) return;
  FoundHit found;
  found.page = page_;
  found.pageId = pages_.Items(page_).ID;
  found.inTitle = inTitle_;
  found.offset = hit.offset;
  found.length = hit.length;
  if (!inTitle_) {
    line_ += static_cast<int>(std::count(field.data() + linePos_, field.data() + hit.offset, '\n'));
    linePos_ = hit.offset;
    found.line = line_;
  }
  hits_.push_back(found);
}

void FindAllSearch::NextField() {
  cursor_ = {};
  line_ = 1;
  linePos_ = 0;
  if (inTitle_) {
    inTitle_ = false;
    return;
  }
  if (pageHit_) ++pageCount_;
  pageHit_ = false;
  ++page_;
  inTitle_ = titles_;
}

bool FindAllSearch::Run(Clock::time_point deadline) {
  while (!Done()) {
    const std::string& field = TextOf(page_, inTitle_);
    TextHit hit;
    while (cursor_.pos < field.size()) {
      const std::size_t stop = cursor_.pos + kSliceBytes;
      while (matcher_.NextHit(field, cursor_, stop, hit)) Record(hit, field);
      if (cursor_.pos < field.size() && Clock::now() >= deadline) return false;
    }
    NextField();
    // inTitle_ already names the next field, so this reads the clock once per page: between title
    // and text when titles are searched, else after the text.
    if (!Done() && !inTitle_ && Clock::now() >= deadline) return false;
  }
  return true;
}

HitContext ContextOfHit(const std::string& text, std::size_t offset, std::size_t length,
                        std::size_t contextBytes) {
  const char* t = text.c_str();
  const std::size_t hitEnd = std::min(text.size(), offset + length);
  offset = std::min(offset, hitEnd);

  std::size_t from = offset > contextBytes ? offset - contextBytes : 0;
  if (const void* lf = memrchr(t + from, '\n', offset - from)) {
    from = static_cast<std::size_t>(static_cast<const char*>(lf) - t) + 1;
  } else {
    while (from < offset && !IsCharacterStart(t, from, 0)) ++from;
  }

  const std::size_t limit = std::min(text.size(), hitEnd + contextBytes);
  std::size_t to = hitEnd;
  while (to < limit && t[to] != '\n') {
    const std::size_t next = to + (IsDoubleByteChar(t + to) ? 2 : 1);
    // A double-byte character that would cross the limit is left out whole: with limit 50, one at
    // 49 ends the context at 49.
    if (next > limit) break;
    to = next;
  }
  if (to < text.size() && t[to] == '\n' && to > hitEnd && t[to - 1] == '\r') --to;

  return {text.substr(from, offset - from), text.substr(offset, hitEnd - offset),
          text.substr(hitEnd, to - hitEnd)};
}

uint64_t PageListFingerprint(const CardList& pages, const ShownPage& shown) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  auto mix = [&hash](uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(pages.Count()));
  for (int i = 0; i < pages.Count(); ++i) {
    const CardData& page = pages.Items(i);
    mix(static_cast<uint32_t>(page.ID));
    mix(i == shown.index ? shown.title.size() : page.Title.size());
    mix(i == shown.index ? shown.text.size() : page.Text.size());
  }
  return hash;
}

}  // namespace qel
