// The list of what a merge from disk did to pages.
#include <QStringList>
#include <vector>

#include "main/frm_main.h"
#include "merge/notebook_merge.h"
#include "navigation/frm_link_list.h"
#include "notebook/notebook.h"
#include "platform/qt_text.h"

namespace qel {

namespace {

QString WhatHappened(const MergeNote& note) {
  switch (note.kind) {
    case MergeNoteKind::OtherVersion:
      return QStringLiteral("両方で変更されました。ほかの変更は ID %1 のページにあります")
          .arg(note.other);
    case MergeNoteKind::KeptDeletedThere:
      return QStringLiteral("ほかで削除されましたが、ここで変更していたので残しました");
    case MergeNoteKind::KeptDeletedHere:
      return QStringLiteral("ここで削除しましたが、ほかで変更されていたので残しました");
    case MergeNoteKind::Renumbered:
      return QStringLiteral(
                 "両方で ID %1 のページが追加されたため、ここで追加したページの ID を変えました")
          .arg(note.other);
  }
  // Reached only for a kind without a case above; the row then has an empty last column.
  return {};
}

}  // namespace

void TfrmMain::ShowMergeNotes(const std::vector<MergeNote>& notes) {
  TfrmLinkList list(*this, QStringLiteral("取り込んだ変更"),
                    {QStringLiteral("ページ"), QStringLiteral("ID"), QStringLiteral("できごと")});
  // Rows go in without sorting or skipping, one for each note, which lets the chosen row number
  // serve as the index into notes further down.
  for (const MergeNote& note : notes) {
    list.AddRow({ToQString(note.title), QString::number(note.id), WhatHappened(note)});
  }
  list.exec();
  // A negative row means that nothing was chosen, so the page shown stays.
  if (list.ChosenRow < 0) return;
  // The page is looked up by the ID in its note, since a note's index in the list is not a page
  // position. An ID that no page has shows nothing.
  const int index = notebook_->IndexOfID(notes.at(static_cast<std::size_t>(list.ChosenRow)).id);
  if (index >= 0) ShowPage(index, true);
}

}  // namespace qel
