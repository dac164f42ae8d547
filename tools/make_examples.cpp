// Writes the example notebooks sample.qel and second.qel into the folder given as the argument.
// Texts are UTF-8 here and CP932 in the files; links name the notebooks in upper case, as the
// title list window writes them.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "text/codec.h"
#include "text/os_path.h"

namespace {

// The id is the number that links use, and it is checked against the one the list assigns when the
// page is written.
struct Page {
  int32_t id;
  const char* title;
  const char* text;  // lines end with "\n"
};

// Puts a carriage return before each newline, so "a\nb\n" grows from 4 to 6 bytes. Existing "\r\n"
// pairs would get a second "\r", so the texts must use a bare "\n". UTF-8 never uses the newline
// byte inside a longer character, so going byte by byte is sound.
std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// The pages get fresh IDs 1, 2, … in order; the links in the texts rely on it.
bool WriteNotebook(const std::string& fileName, const std::vector<Page>& pages) {
  qel::CardList list;
  for (const Page& page : pages) {
    // Inserting at the current count appends, which keeps the table order.
    const int index = list.InsertCard(list.Count());
    qel::CardData& card = list.Items(index);
    // A gap or swap in the table's ids stops here, before anything is saved, rather than giving a
    // notebook whose links lead to the wrong pages.
    if (card.ID != page.id) return false;
    card.Title = qel::ToCp932(page.title);
    card.Text = qel::ToCp932(WithCrLf(page.text));
  }
  return list.SaveToFile(fileName) == 0;
}

// When pages are added or moved, the ids must still run from 1 without gaps and the <*n> links
// must follow them. The SECOND.QEL links depend on pages 1 and 2 of the other table.
const std::vector<Page> kSample = {
    {1, "目次",
     "QEL のサンプルノートです。\n"
     "QEL は、ページを何枚でも一つのファイル (.qel) にまとめて持つハイパーテキストのノートです。\n"
     "ページにはタイトルと本文があり、本文には山かっこで囲んだリンクを書けます。\n"
     "\n"
     "リンクをたどるには、Ctrl を押しながらリンクをクリックします。\n"
     "(リンクの中にカーソルを置いて Ctrl+E、ジャンプメニューの「リンク先へ」でも同じです。)\n"
     "「戻る」ボタンで元のページのカーソル位置に戻ります。\n"
     "\n"
     "このノートのページ\n"
     "  使い方            <*2>\n"
     "  リンクの書き方    <*3>\n"
     "  メモ              <*4>\n"
     "\n"
     "もう一冊のノート\n"
     "  二冊目の目次      <SECOND.QEL*1>\n"},
    {2, "使い方",
     "ボタン\n"
     "  目次      ファイルの先頭ページ (このノートでは「目次」) へ\n"
     "  <<  >>    前のページ、次のページへ\n"
     "  検索      全ページの本文から文字列を探す\n"
     "  戻る      前に見たページへ\n"
     "  タイトル  全ページのタイトルの一覧から選んでジャンプ\n"
     "\n"
     "編集した内容は、ページを移るときにノートに書き戻されます。\n"
     "ファイルメニューの「上書き保存」(Ctrl+S) でファイルに保存します。\n"
     "保存しないままノートを閉じようとすると、保存するかどうかを尋ねます。\n"
     "\n"
     "目次へ戻る  <*1>\n"},
    {3, "リンクの書き方",
     "<ファイル名*ID>   そのノートの、そのページ ID のページ\n"
     "<*ID>             開いているノートのページ\n"
     "<ファイル名>      ノートではないファイル (関連付けられたアプリケーションで開きます)\n"
     "\n"
     "フォルダを書かないファイル名は、開いているノートと同じフォルダのファイルです。\n"
     "ページ ID はページを並べ替えても変わりません。\n"
     "「リンク」メニューの「リンク貼り付け...」で、選んだページへのリンクを書き込めます。\n"
     "ファイルをウィンドウにドロップすると、そのファイルへのリンクが入ります。\n"
     "\n"
     "例: 二冊目のノートの二ページ目  <SECOND.QEL*2>\n"},
    {4, "メモ",
     "ここは自由に書き込んで試すためのページです。\n"
     "\n"
     "目次へ戻る  <*1>\n"},
};

// Its SAMPLE.QEL links lead to pages 1 and 3 of the first table, so renumbering there means
// changing these texts too.
const std::vector<Page> kSecond = {
    {1, "二冊目の目次",
     "別のファイル second.qel のノートです。\n"
     "ほかのノートへのリンクをたどると、そのノートが開きます。\n"
     "変更が保存されていなければ、先に保存するかどうかを尋ねます。\n"
     "\n"
     "  ページ ID について  <*2>\n"
     "  サンプルの目次      <SAMPLE.QEL*1>\n"},
    {2, "ページ ID について",
     "ページ ID はページを作ったときに決まる番号で、リンクはこの番号でページを指します。\n"
     "ページを削除すると、その番号は次に作るページに使われます。\n"
     "\n"
     "リンクの書き方に戻る  <SAMPLE.QEL*3>\n"},
};

}  // namespace

int main(int argc, char** argv) {
  // A wrong call exits with 2, a failed write with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples <folder>\n");
    return 2;
  }
  try {
    const std::string folder = qel::NameFromOsPath(argv[1]);
    // The second notebook is tried only after the first succeeds, so a failure there leaves
    // sample.qel in place.
    if (WriteNotebook(folder + "/sample.qel", kSample) &&
        WriteNotebook(folder + "/second.qel", kSecond)) {
      return 0;
    }
  } catch (const std::exception& error) {
    // An exception prints its own message, then falls through to the general one below and exit
    // code 1.
    std::fprintf(stderr, "make_examples: %s\n", qel::DecodeCp932(error.what()).c_str());
  }
  std::fprintf(stderr, "make_examples: cannot write the notebooks into %s\n", argv[1]);
  return 1;
}
