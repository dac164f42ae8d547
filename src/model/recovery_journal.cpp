/*
 * Turns the unsaved state of a card list into bytes that carry their own hash, and back.
 * SnapshotOf collects the state, EncodeJournal writes it, both decoders go through
 * DecodeJournalFields, and ApplyJournal puts the result into a list. The encoder and Reader must
 * agree field by field: a number is decimal digits and a space, a byte string is its length, its
 * bytes and a line end. The last line is the hash of all the bytes before it. CheckJournalFile
 * verifies that hash without holding the whole file.
 */
#include "model/recovery_journal.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

#include "model/card_list.h"
#include "text/hash64.h"

namespace qel {

namespace {

constexpr std::string_view kSignature = "QELJOURNAL@1\n";

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
  out += ' ';
}

void AppendUnsigned(std::string& out, unsigned long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
  out += ' ';
}

// "ab" becomes "2 ab" and a line end. Because the length comes first, the bytes may themselves
// hold spaces and line ends.
void AppendBytes(std::string& out, std::string_view bytes) {
  AppendUnsigned(out, bytes.size());
  out += bytes;
  out += '\n';
}

uint64_t HashOf(std::string_view bytes) {
  Hash64 hash;
  hash.Update(bytes);
  return hash.Digest();
}

// Reads the encoder's fields back; every read fails once anything is out of place.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  template <class T>
  bool Number(T& value) {
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    // A number must be followed by its space, so one cut off at the end of the input fails, as
    // does one too large for T. The position moves only on success.
    if (error != std::errc() || end == rest_.data() + rest_.size() || *end != ' ') return false;
    rest_.remove_prefix(static_cast<size_t>(end - rest_.data()) + 1);
    return true;
  }

  bool Bytes(std::string_view& value) {
    size_t size = 0;
    // The size must be below what is left, not equal to it, because the line end after the bytes
    // has to be there too.
    if (!Number(size) || size >= rest_.size() || rest_[size] != '\n') return false;
    // The view points into the reader's input and is good only as long as those bytes stay in
    // place.
    value = rest_.substr(0, size);
    rest_.remove_prefix(size + 1);
    return true;
  }

  bool Bytes(std::string& value) {
    std::string_view view;
    if (!Bytes(view)) return false;
    value.assign(view);
    return true;
  }

  bool End() {
    if (rest_.empty() || rest_.front() != '\n') return false;
    rest_.remove_prefix(1);
    return true;
  }

  bool Done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

// Needs a valid currentIndex, as that page is read at once. pid and savedAt keep their defaults
// here, for the caller to fill in.
JournalData SnapshotOf(const CardList& list, int currentIndex, int32_t caret,
                       const std::optional<std::string>& editTitle,
                       const std::optional<std::string>& editText) {
  JournalData data;
  data.fileName = list.FileName;
  data.identity = list.Identity;
  data.currentID = list.Items(currentIndex).ID;
  data.caret = caret;
  data.hasOrder = list.OrderChanged();
  if (data.hasOrder) data.order.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const CardData& page = list.Items(i);
    if (data.hasOrder) data.order.push_back(page.ID);
    // Text still in the controls counts as an edit even when the page is not marked Unsaved yet.
    const bool edited = i == currentIndex && (editTitle || editText);
    if (!page.Unsaved && !edited) continue;
    data.pages.push_back({page.ID, i == currentIndex && editTitle ? *editTitle : page.Title,
                          i == currentIndex && editText ? *editText : page.Text});
  }
  return data;
}

// Small fields gather in out, which is flushed before each page text so that the text can go to
// write uncopied. Every piece of the body must pass through put, which hashes it on the way; a
// piece sent directly to write would make the decoders refuse the journal.
void EncodeJournal(const JournalData& data, const std::function<void(std::string_view)>& write) {
  Hash64 hash;
  const auto put = [&](std::string_view piece) {
    hash.Update(piece);
    write(piece);
  };
  std::string out;
  out.reserve(kSignature.size() + data.fileName.size() + 256 + 12 * data.order.size());
  out += kSignature;
  AppendNumber(out, data.pid);
  AppendNumber(out, data.savedAt);
  AppendBytes(out, data.fileName);
  const FileIdentity& id = data.identity;
  AppendNumber(out, id.known ? 1 : 0);
  AppendUnsigned(out, id.device);
  AppendUnsigned(out, id.inode);
  AppendNumber(out, id.size);
  AppendNumber(out, id.mtimeNs);
  AppendUnsigned(out, id.hash);
  AppendNumber(out, data.currentID);
  AppendNumber(out, data.caret);
  AppendNumber(out, data.hasOrder ? 1 : 0);
  AppendUnsigned(out, data.order.size());
  for (int32_t pageID : data.order) AppendNumber(out, pageID);
  AppendUnsigned(out, data.pages.size());
  out += '\n';
  for (const JournalPage& page : data.pages) {
    AppendNumber(out, page.ID);
    AppendBytes(out, page.Title);
    // The text goes as it stands, between its length and its line end.
    AppendUnsigned(out, page.Text.size());
    put(out);
    out.clear();
    put(page.Text);
    out += '\n';
  }
  // Flushes the last page's line end, or the whole header when there are no pages, before the
  // digest is taken.
  put(out);
  out.clear();
  AppendUnsigned(out, hash.Digest());
  out += '\n';
  // The hash line goes past put, since it is not part of what it hashes.
  write(out);
}

std::string EncodeJournal(const JournalData& data) {
  // An int32_t takes at most 11 characters, as in "-2147483648", and a space: hence 12 bytes for
  // each ID in the order. The sum is only a reservation, so a low estimate costs a reallocation
  // and nothing else.
  size_t size = kSignature.size() + data.fileName.size() + 256 + 12 * data.order.size();
  for (const JournalPage& page : data.pages) size += page.Title.size() + page.Text.size() + 48;
  std::string out;
  out.reserve(size);
  EncodeJournal(data, [&](std::string_view piece) { out += piece; });
  return out;
}

namespace {

// Decodes bytes into data, the pages' texts left empty and their places in bytes given instead.
bool DecodeJournalFields(std::string_view bytes, JournalData& data,
                         std::vector<std::string_view>& texts) {
  // The hash of everything before it stands on the last line.
  if (!bytes.starts_with(kSignature) || !bytes.ends_with(" \n")) return false;
  // Starting at size - 2 skips the final line end and finds the one before the hash line. The body
  // keeps that line end, as the encoder hashed it.
  const size_t hashStart = bytes.find_last_of('\n', bytes.size() - 2);
  if (hashStart == std::string_view::npos) return false;
  const std::string_view body = bytes.substr(0, hashStart + 1);
  Reader hashLine(bytes.substr(hashStart + 1));
  uint64_t hash = 0;
  // The hash is checked before any field is read, so a damaged file is refused before its counts
  // are used.
  if (!hashLine.Number(hash) || !hashLine.End() || !hashLine.Done() || hash != HashOf(body)) {
    return false;
  }
  Reader in(body.substr(kSignature.size()));
  int known = 0;
  int hasOrder = 0;
  size_t orderCount = 0;
  size_t pageCount = 0;
  FileIdentity& id = data.identity;
  // Each ID takes at least two bytes, a digit and a space, so a count above the body's size cannot
  // be true. The test stands before the assign below, which would otherwise allocate whatever the
  // count says.
  if (!in.Number(data.pid) || !in.Number(data.savedAt) || !in.Bytes(data.fileName) ||
      !in.Number(known) || !in.Number(id.device) || !in.Number(id.inode) || !in.Number(id.size) ||
      !in.Number(id.mtimeNs) || !in.Number(id.hash) || !in.Number(data.currentID) ||
      !in.Number(data.caret) || !in.Number(hasOrder) || !in.Number(orderCount) ||
      orderCount > body.size()) {
    return false;
  }
  id.known = known == 1;
  data.hasOrder = hasOrder == 1;
  data.order.assign(orderCount, 0);
  for (int32_t& pageID : data.order) {
    if (!in.Number(pageID)) return false;
  }
  // The page count is bounded in the same way before storage is set aside for it.
  if (!in.Number(pageCount) || pageCount > body.size() || !in.End()) return false;
  data.pages.assign(pageCount, {});
  texts.assign(pageCount, {});
  for (size_t i = 0; i < pageCount; ++i) {
    JournalPage& page = data.pages[i];
    if (!in.Number(page.ID) || !in.Bytes(page.Title) || !in.Bytes(texts[i])) return false;
  }
  // Bytes left over after the last page make the journal invalid.
  return in.Done();
}

}  // namespace

bool DecodeJournal(std::string_view bytes, JournalData& data) {
  std::vector<std::string_view> texts;
  if (!DecodeJournalFields(bytes, data, texts)) return false;
  for (size_t i = 0; i < texts.size(); ++i) data.pages[i].Text.assign(texts[i]);
  return true;
}

bool DecodeOwnedJournal(std::string bytes, JournalData& data) {
  std::vector<std::string_view> texts;
  if (!DecodeJournalFields(bytes, data, texts)) return false;
  if (texts.empty()) return true;
  const auto largest = static_cast<size_t>(
      std::max_element(texts.begin(), texts.end(),
                       [](std::string_view a, std::string_view b) { return a.size() < b.size(); }) -
      texts.begin());
  // The views in texts point into bytes, so all other texts must be copied before bytes is changed
  // below.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i != largest) data.pages[i].Text.assign(texts[i]);
  }
  // The text moves to the front of the storage, which then becomes the page's.
  const auto start = static_cast<size_t>(texts[largest].data() - bytes.data());
  const size_t size = texts[largest].size();
  // The tail is cut first, so that erase has only the text itself to move. With start 100 and size
  // 50, bytes shrinks to 150 and then to the 50 wanted.
  bytes.resize(start + size);
  bytes.erase(0, start);
  data.pages[largest].Text = std::move(bytes);
  return true;
}

// The head is filled from the first piece, before the hash is known, so it counts only when the
// result is true.
bool CheckJournalFile(const std::string& path, JournalData& head) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // The hash line: at most 20 digits, a space and the line end.
  const std::streamoff tailSize = std::min<std::streamoff>(size, 24);
  std::string tail(static_cast<size_t>(tailSize), '\0');
  in.seekg(size - tailSize);
  if (!in.read(tail.data(), tailSize)) return false;
  const std::string_view tailView = tail;
  if (!tailView.ends_with(" \n")) return false;
  const size_t hashStart = tailView.find_last_of('\n', tailView.size() - 2);
  if (hashStart == std::string_view::npos) return false;
  Reader hashLine(tailView.substr(hashStart + 1));
  uint64_t hash = 0;
  if (!hashLine.Number(hash) || !hashLine.End() || !hashLine.Done()) return false;
  // For a file of 1000 bytes the tail starts at 976; a line end at index 1 of it gives a body of
  // 978 bytes and a hash line of 22.
  const std::streamoff bodySize = size - tailSize + static_cast<std::streamoff>(hashStart) + 1;
  in.seekg(0);
  Hash64 bodyHash;
  std::string piece;
  for (std::streamoff done = 0; done < bodySize;) {
    // Pieces are at most 1 MiB, and the last one stops where the body does, so the hash line is
    // never hashed. The check relies on Hash64 giving the same digest however the bytes are
    // divided.
    piece.resize(static_cast<size_t>(std::min<std::streamoff>(bodySize - done, 1 << 20)));
    if (!in.read(piece.data(), static_cast<std::streamsize>(piece.size()))) return false;
    if (done == 0) {
      // The head stands at the start; a file name longer than a piece is no journal's.
      if (!std::string_view(piece).starts_with(kSignature)) return false;
      Reader fields(std::string_view(piece).substr(kSignature.size()));
      if (!fields.Number(head.pid) || !fields.Number(head.savedAt) ||
          !fields.Bytes(head.fileName)) {
        return false;
      }
    }
    bodyHash.Update(piece);
    done += static_cast<std::streamoff>(piece.size());
  }
  return bodySize > 0 && bodyHash.Digest() == hash;
}

bool SameVersion(const FileIdentity& journaled, const FileIdentity& now) {
  // Two unknown identities match; an unknown one never matches a known one. Device, inode and
  // change time are left out, so a copy with the same size and hash counts as the same version.
  if (!journaled.known || !now.known) return journaled.known == now.known;
  return journaled.size == now.size && journaled.hash == now.hash;
}

int ApplyJournal(CardList& list, JournalData data, bool asNewPages) {
  int current = -1;
  if (asNewPages) {
    for (JournalPage& page : data.pages) {
      const int at = list.InsertCard(list.Count());
      list.Items(at).Title = page.Title;
      list.Items(at).Text = std::move(page.Text);
      list.MarkChanged(at);
      // The first page added stands in until the one that was being edited turns up; with no pages
      // at all the result is index 0.
      if (page.ID == data.currentID || current < 0) current = at;
    }
    return std::max(current, 0);
  }
  for (JournalPage& page : data.pages) {
    int at = list.IndexOfID(page.ID);
    if (at < 0) {
      // A page that was new: it comes back with its ID, so that the order and links find it.
      at = list.InsertCard(list.Count());
      // The ID that came with the inserted card is withdrawn before the journaled one is
      // registered, which keeps list.IDs in step with the pages.
      list.IDs.RemoveID(list.Items(at).ID);
      list.Items(at).ID = page.ID;
      list.IDs.AddID(page.ID);
    }
    list.Items(at).Title = page.Title;
    list.Items(at).Text = std::move(page.Text);
    list.MarkChanged(at);
  }
  if (data.hasOrder) {
    const std::unordered_set<int32_t> kept(data.order.begin(), data.order.end());
    // Runs backwards so that a removal does not shift the indexes still to be visited. The last
    // remaining page stays even when the order lacks it.
    for (int i = list.Count() - 1; i >= 0 && list.Count() > 1; --i) {
      if (!kept.contains(list.Items(i).ID)) list.RemoveCard(i);
    }
    // Each page of the order in turn is brought to its place from where it stands.
    std::unordered_map<int32_t, int> position;
    // Built only after the removals, which shift indexes. The map spares a search through the list
    // for each ID of the order.
    for (int i = 0; i < list.Count(); ++i) position.try_emplace(list.Items(i).ID, i);
    int next = 0;
    for (int32_t pageID : data.order) {
      const auto found = position.find(pageID);
      // Skips IDs that no page has, and those already placed: a second mention of an ID finds its
      // position below next.
      if (found == position.end() || found->second < next) continue;
      const int from = found->second;
      if (from != next) {
        // The page about to be displaced is noted at its new place first, while Items(next) still
        // names it. With pages A B C and order C A B, the first swap gives C B A and records A at
        // 2; the second swaps 2 and 1 and gives C A B.
        position[list.Items(next).ID] = from;
        list.Exchange(from, next);
      }
      found->second = next++;
    }
  }
  // Looked up last, since the insertions, removals and swaps above change indexes. A page that is
  // gone gives index 0.
  current = list.IndexOfID(data.currentID);
  return std::max(current, 0);
}

}  // namespace qel
