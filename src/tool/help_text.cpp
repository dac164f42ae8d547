#include "tool/commands.h"

namespace qel {

std::string HelpText(Language language) {
  if (language == Language::Japanese) {
    return R"(使い方: qeltool コマンド [オプション] 引数...

QEL のノート (.qel) を一覧し、読み、検索し、リンクを確かめ、書き出し、取り込みます。
出力は UTF-8 です (--raw ではノートのままの CP932 のバイト)。

  qeltool ls [--json] [--raw] ノート
      全ページの位置、ID、タイトル。--json はスクリプト向けの JSON。
  qeltool cat [--raw] ノート ページ
      ページの本文。ページは ID (3 や *3) かタイトル。
  qeltool show [--raw] ノート   (qeltool cat --all ノート)
      全ページの本文。各ページの前に「=== ID タイトル」の行。
  qeltool grep [-i] [-F] [--raw] 文字列 ノート...
      文字列を含む行を「ノート:ID:行:本文」で表示。-i は半角英字の大文字と小文字を
      区別しません。文字列はいつもそのままの文字列です (-F は付けても同じ)。
  qeltool check ノート...
      行き先のないリンク: どのページにもない ID、ないノート、そのノートにない ID。
      壊れたノート: ページ外の行、途中で終わるページ、同じ ID のページ。
  qeltool diff ノートA ノートB
      削除、追加、移動、タイトルの変わったページと、本文の変更 (行ごとの差分)。
  qeltool merge 元 こちら 相手 [-o 出力] [--name 名前]
      元から両方で変えたノートをページごとにまとめ、こちら (か出力) に保存します。
      重なる変更は両方の版を残します。--name はリンクで自分を指す名前。
  qeltool export --format html|markdown|text ノート... -o フォルダ
      ノートごとのフォルダに、ページごとのファイルを UTF-8 で書き出します。
  qeltool import --format markdown|text [--replace] フォルダ -o ノート
      書き出したページのファイルからノートを作ります (ファイル名の順)。CP932 にない文字が
      あれば場所を示して何も書きません。--replace ではその文字を「〓」にします。
  qeltool --help
      この説明。

終了コード: 0 成功、1 見つからない (grep に当たりがない、check に壊れたリンクや傷がある、
diff に違いがある、merge で両方の版を残した)、2 使い方やファイルの誤り (標準エラー出力に理由)。
)";
  }
  return R"(Usage: qeltool COMMAND [OPTIONS] ARGUMENTS...

Lists, reads, searches, checks, exports and imports QEL notebooks (.qel).
Output is UTF-8 (with --raw, the notebook's own CP932 bytes).

  qeltool ls [--json] [--raw] NOTEBOOK
      Position, ID and title of every page; --json gives JSON for scripts.
  qeltool cat [--raw] NOTEBOOK PAGE
      The text of a page; PAGE is an ID (3 or *3) or a title.
  qeltool show [--raw] NOTEBOOK   (qeltool cat --all NOTEBOOK)
      Every page, each after a line "=== ID TITLE".
  qeltool grep [-i] [-F] [--raw] PATTERN NOTEBOOK...
      Every line that holds PATTERN, as NOTEBOOK:ID:LINE:TEXT. -i ignores the case of
      single-byte letters. PATTERN is always a plain string (-F changes nothing).
  qeltool check NOTEBOOK...
      Links that lead nowhere: IDs no page has, notebooks that do not exist, IDs missing
      in the other notebook. Damage: lines outside pages, a page the file ends inside,
      pages that share an ID.
  qeltool diff NOTEBOOK-A NOTEBOOK-B
      Pages deleted, added, moved and retitled, and changed texts as line diffs.
  qeltool merge BASE OURS THEIRS [-o OUT] [--name NAME]
      Merges two versions of BASE page by page into OURS (or OUT). Overlapping changes
      keep both versions. --name is the name by which links name the notebook itself.
  qeltool export --format html|markdown|text NOTEBOOK... -o FOLDER
      One folder per notebook, one UTF-8 file per page.
  qeltool import --format markdown|text [--replace] FOLDER -o NOTEBOOK
      A notebook from exported page files, in file-name order. Characters that CP932
      cannot hold are reported and nothing is written; --replace writes them as "〓".
  qeltool --help
      This text.

Exit status: 0 success, 1 nothing found (grep found no line, check found broken links or
damage, diff found differences, merge kept two versions), 2 usage or file error (the reason
goes to standard error).
)";
}

}  // namespace qel
