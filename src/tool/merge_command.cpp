// merge: the merge driver for git and sync folders.
#include <sys/stat.h>

#include "merge/notebook_merge.h"
#include "model/card_list.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// Only OtherVersion and Renumbered use note.other. Their English wording ends with the number,
// hence the empty second part.
std::string NoteMessage(const MergeNote& note, const ToolIo& io) {
  const std::string other = std::to_string(note.other);
  switch (note.kind) {
    case MergeNoteKind::OtherVersion:
      return io.Say({"両方で変更されています。相手側の変更は ID ",
                     "changed on both sides; theirs is kept as the page with the ID "}) +
             other + io.Say({" のページに残しました", ""});
    case MergeNoteKind::KeptDeletedThere:
      return io.Say({"相手側で削除されましたが、こちらで変更されていたので残しました",
                     "deleted on their side but changed on ours: kept"});
    case MergeNoteKind::KeptDeletedHere:
      return io.Say({"こちらで削除されましたが、相手側で変更されていたので残しました",
                     "deleted on our side but changed on theirs: kept"});
    case MergeNoteKind::Renumbered:
      return io.Say({"両方で同じ ID のページが追加されました。こちらのページの ID は ",
                     "added on both sides under one ID: ours moved from the ID "}) +
             other + io.Say({" から変わりました", ""});
  }
  return {};
}

// git hands an empty file as the base of a notebook that both branches added.
bool IsEmptyFile(const std::string& osPath) {
  // A file that is absent or cannot be looked at is not empty: it goes on to LoadNotebook and its
  // failure ends the merge.
  struct stat status {};
  return stat(osPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

}  // namespace

int MergeCommand(const MergeOptions& options, const ToolIo& io) {
  CardList base, ours, theirs;
  // An empty base is not loaded, since it is no notebook. The merge is then told that the base is
  // unknown, which is not the same as a known base without pages.
  const bool baseKnown = !IsEmptyFile(options.base);
  if ((baseKnown && !LoadNotebook(options.base, base, io)) ||
      !LoadNotebook(options.ours, ours, io) || !LoadNotebook(options.theirs, theirs, io)) {
    return kExitFailure;
  }
  // Without an output the result replaces ours, the file where git expects it. git passes
  // temporary files, so a separate name lets messages and links refer to the notebook's real
  // place.
  const std::string& output = options.output.empty() ? options.ours : options.output;
  const std::string& shownName = options.name.empty() ? output : options.name;
  LinkHome home;
  std::string outputName;
  try {
    home.notebookName = NameFromOsPath(shownName);
    outputName = NameFromOsPath(output);
  } catch (const ConvertError& error) {
    io.Error(shownName + ": " + ForMessage(error.what()));
    return kExitFailure;
  }
  const auto basePages = PagesOf(base);
  NotebookMerge merge =
      MergeNotebooks(baseKnown ? MergeBase::OfPages(basePages) : MergeBase::Unknown(),
                     PagesOf(ours), PagesOf(theirs), home);
  CardList merged;
  // Only the pages are moved out of merge; its notes and conflict state are still read below.
  merged.ReplacePages(std::move(merge.pages));
  try {
    // A save can fail by its result or by throwing, and both end the command before any note is
    // printed.
    if (merged.SaveToFile(outputName) != 0) {
      io.Error(output + ": " + ForMessage(merged.SaveFailure));
      return kExitFailure;
    }
  } catch (const std::runtime_error& error) {
    io.Error(output + ": " + ForMessage(error.what()));
    return kExitFailure;
  }
  for (const MergeNote& note : merge.notes) {
    io.err << shownName << ':' << note.id << ": " << TextAsUtf8(note.title) << ": "
           << NoteMessage(note, io) << '\n';
  }
  // The merged notebook has been saved in either case. The code only tells whether someone should
  // look at conflicts.
  return merge.Conflicts() ? kExitFindings : kExitSuccess;
}

}  // namespace qel
