#include "titlelist/title_order.h"

#include <unicode/ucol.h>

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace qel {
namespace {

// The order of Qt's QCollator for the user's locale with case ignored, whose keys are byte
// strings compared as C strings: the UTF-8 of the text in the C locale, else ICU's keys for the
// locale at secondary strength. The keys are made here, all in one buffer, so that a million
// titles cost no million small allocations and each comparison reads 8 bytes held beside the
// position.
class SortKeys {
 public:
  SortKeys() {
    const QLocale locale;
    if (locale.language() == QLocale::C) return;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    collator_.reset(ucol_open(name.constData(), &status));
    if (U_FAILURE(status)) {
      collator_.reset();
      failed_ = true;
      return;
    }
    ucol_setAttribute(collator_.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator_.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator_.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator_.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  }

  // Appends the key of text, ended by a NUL, to keys.
  void Append(const QString& text, std::string& keys) const {
    if (failed_) {
      // Without a collator every key is empty, and all titles compare equal.
    } else if (!collator_) {
      const QByteArray utf8 = text.toUtf8();
      keys.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    } else {
      const std::size_t at = keys.size();
      const auto* chars = reinterpret_cast<const UChar*>(text.constData());
      const auto length = static_cast<int32_t>(text.size());
      std::size_t room = 16 + static_cast<std::size_t>(text.size()) * 2;
      for (;;) {
        keys.resize(at + room);
        const int32_t size = ucol_getSortKey(collator_.get(), chars, length,
                                             reinterpret_cast<uint8_t*>(keys.data() + at),
                                             static_cast<int32_t>(room));
        if (static_cast<std::size_t>(size) <= room) {
          // The size counts the key's own NUL, which the C-string comparison stops at.
          keys.resize(at + (size > 0 ? static_cast<std::size_t>(size) - 1 : 0));
          break;
        }
        room = static_cast<std::size_t>(size);
      }
    }
    keys.push_back('\0');
  }

 private:
  struct Closer {
    void operator()(UCollator* c) const { ucol_close(c); }
  };
  std::unique_ptr<UCollator, Closer> collator_;
  bool failed_ = false;
};

struct Entry {
  std::uint64_t
      digit;           // 8 bytes of the key from the run's depth on, big-endian, zero after its end
  std::size_t offset;  // where the key starts in the buffer
  int position;
};

std::uint64_t DigitAt(const char* key) {
  std::uint64_t digit = 0;
  bool ended = false;
  for (int i = 0; i < 8; ++i) {
    if (key[i] == '\0') ended = true;
    digit = digit << 8 | (ended ? 0 : static_cast<unsigned char>(key[i]));
  }
  return digit;
}

// Sorts a run of entries whose keys agree in their first `depth` bytes, none ending there, by
// 8 bytes at a time: the digits compare as the C strings would, and a run of equal digits that
// do not hold a key's end goes on at the next 8 bytes. Stable at every step.
void SortRun(std::vector<Entry>::iterator begin, std::vector<Entry>::iterator end,
             const std::string& keys, std::size_t depth) {
  for (auto e = begin; e != end; ++e) e->digit = DigitAt(keys.data() + e->offset + depth);
  std::stable_sort(begin, end, [](const Entry& a, const Entry& b) { return a.digit < b.digit; });
  for (auto run = begin; run != end;) {
    auto next = run + 1;
    while (next != end && next->digit == run->digit) ++next;
    // A last byte of zero means the keys ended within these 8 bytes: they are equal.
    if (next - run > 1 && (run->digit & 0xFF) != 0) SortRun(run, next, keys, depth + 8);
    run = next;
  }
}

}  // namespace

std::vector<int> SortedTitleOrder(std::size_t count,
                                  const std::function<QString(std::size_t)>& title) {
  const SortKeys sortKeys;
  std::string keys;
  // Room for short titles' keys, so that the buffer seldom moves while it fills.
  keys.reserve(count * 48);
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back({0, keys.size(), static_cast<int>(i)});
    // The keys of Qt's C locale ignore the case setting: the titles are case-folded first,
    // which changes nothing for a collator that already ignores case.
    sortKeys.Append(title(i).toCaseFolded(), keys);
  }
  // Slack, so that the digits of a key's last bytes can be read whole.
  keys.append(8, '\0');
  SortRun(entries.begin(), entries.end(), keys, 0);
  std::vector<int> order;
  order.reserve(entries.size());
  for (const Entry& e : entries) order.push_back(e.position);
  return order;
}

}  // namespace qel
