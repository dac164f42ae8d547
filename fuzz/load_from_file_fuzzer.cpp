// Loads any bytes as a notebook. Results codes and the program's own errors are fine; a crash,
// undefined behaviour or a hang is a bug. A notebook that loads must also save and read back
// unchanged, or be refused by the writer.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz_files.h"
#include "model/card_list.h"
#include "model/file_ops.h"
#include "text/errors.h"

namespace {

using qel::fuzz::WorkDir;
using qel::fuzz::WriteFile;

// Syncing makes no difference to what is written and would slow every run down.
class NoSyncOps : public qel::FileOps {
 public:
  int Fsync(int) override { return 0; }
};

bool SamePages(const qel::CardList& a, const qel::CardList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const qel::CardData& x = a.Items(i);
    const qel::CardData& y = b.Items(i);
    if (x.ID != y.ID || x.Title != y.Title || x.Text != y.Text) return false;
  }
  return true;
}

void CheckLoaded(qel::CardList& list) {
  if (list.Count() < 1 || list.IDs.Count() != list.Count()) std::abort();
  NoSyncOps ops;
  const std::string saved = WorkDir() + "/saved.qel";
  if (list.SaveToFile(saved, ops) != 0) return;
  qel::CardList reread;
  if (reread.LoadFromFile(saved) != 0 || !SamePages(list, reread)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = WorkDir() + "/input.qel";
  WriteFile(input, data, size);
  qel::CardList list;
  try {
    if (list.LoadFromFile(input) == 0) CheckLoaded(list);
  } catch (const qel::ConvertError&) {
  } catch (const qel::InOutError&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
