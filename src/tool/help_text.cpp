/*
 * Holds the qeltool help texts in Japanese and English and returns them as strings. CommandHelp
 * looks a command name up in a table that CommandHelps builds on first use, while HelpText returns
 * the general summary straight from two literals of its own. The two paths share no text, so a
 * command's synopsis stands in four places: the table and the summary, each in both languages. The
 * texts only describe the options, so a change to an option has to be carried into them by hand.
 */
#include <map>

#include "tool/commands.h"

namespace qel {

namespace {

// The pointers refer to string literals, which last for the whole run, so nothing is freed. The
// table fills the members by position and both have the same type: Japanese comes first, and a
// swapped pair would still compile and show the wrong language.
struct CommandHelpText {
  const char* japanese;
  // An entry with one text alone would leave this pointer null, and CommandHelp would then build a
  // std::string from null, which is undefined behaviour. Each entry therefore needs both texts.
  const char* english;
};

// Returns the one table by const reference, so no call copies it. Keys have to be unique: of two
// entries with the same name the map would keep one and drop the other without notice.
const std::map<std::string, CommandHelpText>& CommandHelps() {
  // Built on the first call and kept until the program ends; C++ runs this initialisation once
  // even when threads race for it. The texts are raw literals, so \t and \x1b in the ls help reach
  // the user as those very characters instead of a tab and an escape byte. A raw literal ends at
  // the first ) directly followed by ", so that pair must not occur inside a text: ("3", "*9") is
  // fine because its last quote comes before the parenthesis.
  static const std::map<std::string, CommandHelpText> helps = {
      {"ls",
       {R"(使い方: qeltool ls [--json] [--raw] ノート
全ページの位置、ID、タイトルをタブ区切りで表示します。タイトルのタブは \t、制御文字は
\x1b のように、\ は \\ と書きます。
  --json  スクリプト向けの JSON の配列
  --raw   タイトルをノートのままの CP932 のバイトで (書き換えなし)
)",
        R"(Usage: qeltool ls [--json] [--raw] NOTEBOOK
Position, ID and title of every page, TAB-separated. A TAB in a title is written \t, other
control characters as \x1b, and \ as \\.
  --json  a JSON array for scripts
  --raw   titles as the notebook's own CP932 bytes, unescaped
)"}},
      {"cat",
       {R"(使い方: qeltool cat [--id | --title] [--raw] ノート ページ
ページの本文を表示します。ページは ID (3 や *3) かタイトルです。数字だけのときは、その ID の
ページがなければ同じタイトルのページです。
  --id     ページを ID として読みます
  --title  ページをタイトルとして読みます (「3」や「*9」というタイトルにも)
  --raw    ノートのままの CP932 のバイトで
)",
        R"(Usage: qeltool cat [--id | --title] [--raw] NOTEBOOK PAGE
The text of a page. PAGE is an ID (3 or *3) or a title; digits alone are a title only when
no page has that ID.
  --id     PAGE is an ID
  --title  PAGE is a title, whatever it looks like ("3", "*9")
  --raw    the notebook's own CP932 bytes
)"}},
      {"grep",
       {R"(使い方: qeltool grep [オプション] 文字列 ノート...
       qeltool grep [オプション] -e 文字列 [-e 文字列]... ノート...
文字列を含む行を「ノート:ID:行:本文」で表示します。文字列はいつもそのままの文字列です。
当たりは文字の始まりからで、CP932 に二つのコードがある文字 (NEC と IBM の文字) はどちらの
コードでも当たります。
  -i, --ignore-case     半角英字の大文字と小文字を区別しません
  --fold                全角と半角、ひらがなとカタカナを区別しません (全体検索と同じ)
  -w, --word-regexp     前後が半角の英数字や _ でない当たりだけ
  -v, --invert-match    当たりのない行
  -e, --regexp=文字列   探す文字列 (何度でも。どれかに当たる行)
  -c, --count           ノートごとの行数
  -l, --files-with-matches  当たりのあるノートの名前
  -o, --only-matching   当たった部分だけ
  -q, --quiet           何も表示せず、当たりがあれば終了コード 0
  -n, --line-number     「ファイル:行:本文」で、行はノートのファイルの行 (エディタで開ける)
  --color[=WHEN]        当たりに色を付けます: always、auto (端末のとき)、never
  --json                当たった行を JSON の配列で (位置は文字単位、ファイルの行も)
  --raw                 本文をノートのままの CP932 のバイトで
  -F, --fixed-strings   付けても同じです
)",
        R"(Usage: qeltool grep [OPTIONS] PATTERN NOTEBOOK...
       qeltool grep [OPTIONS] -e PATTERN [-e PATTERN]... NOTEBOOK...
Every line that holds PATTERN, as NOTEBOOK:ID:LINE:TEXT. PATTERN is always a plain string.
A hit starts where a character starts, and a character that CP932 holds under two codes (the
NEC and IBM characters) matches under either.
  -i, --ignore-case     ignore the case of single-byte letters
  --fold                ignore full and half width, hiragana and katakana (as find all does)
  -w, --word-regexp     only hits with no single-byte letter, digit or _ on either side
  -v, --invert-match    the lines without a hit
  -e, --regexp=PATTERN  a pattern (repeatable; a line that holds any of them)
  -c, --count           the number of lines per notebook
  -l, --files-with-matches  the names of the notebooks with a hit
  -o, --only-matching   only the parts that match
  -q, --quiet           print nothing; exit status 0 on a hit
  -n, --line-number     FILE:LINE:TEXT, LINE being the notebook file's own line (for editors)
  --color[=WHEN]        colour the hits: always, auto (on a terminal), never
  --json                the lines as a JSON array (positions in characters, file lines)
  --raw                 the text as the notebook's own CP932 bytes
  -F, --fixed-strings   accepted; changes nothing
)"}},
      {"check",
       {R"(使い方: qeltool check ノート...
行き先のないリンクを「ノート:ID:行:リンク: 理由」で表示します: どのページにもない ID、
ないノート、そのノートにない ID。壊れたノートも「ノート: 壊れています: 場所: 傷」で示します:
ページ外の行 (長さの足りないページ)、途中でファイルが終わるページ、同じ ID のページ。
)",
        R"(Usage: qeltool check NOTEBOOK...
Links that lead nowhere, as NOTEBOOK:ID:LINE:LINK: REASON: IDs no page has, notebooks that
do not exist, IDs missing in the other notebook. Damage too, as NOTEBOOK: damaged: WHERE: WHAT:
lines outside pages (a page shorter than its length), a page that the file ends inside, pages
that share an ID.
)"}},
      {"show",
       {R"(使い方: qeltool show [--raw] ノート   (qeltool cat --all ノート)
全ページの本文を UTF-8 で、各ページの前に「=== ID タイトル」の行を置いて表示します。
git diff の textconv に使えます。
  --raw  ノートのままの CP932 のバイトで
)",
        R"(Usage: qeltool show [--raw] NOTEBOOK   (qeltool cat --all NOTEBOOK)
Every page as UTF-8 text, each after a line "=== ID TITLE"; a textconv for git diff.
  --raw  the notebook's own CP932 bytes
)"}},
      {"diff",
       {R"(使い方: qeltool diff ノートA ノートB
A から B への違い: 削除、追加、移動、タイトルの変わったページと、本文の変更 (行ごとの
unified 形式の差分)。違いがあれば終了コード 1。
)",
        R"(Usage: qeltool diff NOTEBOOK-A NOTEBOOK-B
What changed from A to B: pages deleted, added, moved and retitled, and changed texts as
unified line diffs. Exit status 1 when they differ.
)"}},
      {"merge",
       {R"(使い方: qeltool merge 元 こちら 相手 [-o 出力] [--name 名前]
元から両方で変えたノートをページごとにまとめ、こちら (-o があれば出力) に保存します。重なる
変更はこちらのページを残し、相手の版を「タイトル（ほかの変更）」のページとしてすぐ後に置いて、
終了コード 1 で標準エラー出力に示します。元が空のファイルならページごとに比べます。
  -o 出力      こちらの代わりに書くノート
  --name 名前  ノートの名前 (リンクで自分を指す名前。git では %P)
)",
        R"(Usage: qeltool merge BASE OURS THEIRS [-o OUT] [--name NAME]
Merges THEIRS into OURS against BASE page by page and saves it over OURS (or OUT). Where the
changes overlap, our page stays and theirs follows it as "TITLE（ほかの変更）"; exit status 1
and each such page on standard error. An empty BASE merges page by page.
  -o OUT       the notebook to write instead of OURS
  --name NAME  the notebook's own name, for links that name it (git's %P)
)"}},
      {"mv",
       {R"(使い方: qeltool mv [-n] 元のノート 新しい名前
ノートの名前を変え (フォルダへも移せます)、そのノートの中の自分へのリンクと、同じフォルダの
ノートからのリンクを新しい名前に書き換えます。変わるリンクを「ノート:ID:行:元 -> 新」で
表示します。同じ名前のファイルがあれば何もしません。
  -n, --dry-run  変わるリンクを表示するだけで、何も変えません
)",
        R"(Usage: qeltool mv [-n] NOTEBOOK NEW-NAME
Renames (or moves) a notebook and rewrites its links to itself and the links into it from the
notebooks of its folder. Each link that changes is listed as NOTEBOOK:ID:LINE:OLD -> NEW. An
existing file of the new name is never replaced.
  -n, --dry-run  list the changes and change nothing
)"}},
      {"export",
       {R"(使い方: qeltool export --format html|markdown|text ノート... -o フォルダ
ノートごとのフォルダに、ページごとのファイルを UTF-8 で書き出します (ファイル名はページ ID と
タイトル)。前に同じノートを書き出したフォルダだけを置き換え、ほかのものがあれば何も書かずに
終わります。
)",
        R"(Usage: qeltool export --format html|markdown|text NOTEBOOK... -o FOLDER
One folder per notebook, one UTF-8 file per page, named by page ID and title. Only a folder
that an earlier export of the same notebook made is replaced; anything else in the way stops
the export before it writes.
)"}},
      {"import",
       {R"(使い方: qeltool import --format markdown|text [--replace] フォルダ -o ノート
書き出したページのファイルからノートを作ります (書き出した順、ほかのファイルは名前の順)。
フォルダの中の普通のファイルだけを読み、リンクや特殊ファイルは飛ばして表示します。CP932 に
ない文字があれば場所を示して何も書きません。
  --replace  CP932 にない文字を「〓」にします
)",
        R"(Usage: qeltool import --format markdown|text [--replace] FOLDER -o NOTEBOOK
A notebook from exported page files, in the order exported, other files in name order. Only
regular files inside FOLDER are read; links and special files are skipped and listed.
Characters that CP932 cannot hold are reported and nothing is written.
  --replace  write them as "〓"
)"}},
  };
  return helps;
}

}  // namespace

// Returns the help of one command as a new string that the caller owns, or an empty string for a
// name without an entry. Since no text in the table is empty, an empty result can only mean an
// unknown command.
std::string CommandHelp(const std::string& command, Language language) {
  const auto& helps = CommandHelps();
  // Matches the whole name, case included: "LS" or "gre" finds nothing. The table is const, so
  // operator[], which would insert unknown names, is not available.
  const auto found = helps.find(command);
  if (found == helps.end()) return {};
  // Whatever is not Japanese gets English, the same fallback as in HelpText, so both kinds of help
  // agree on the language.
  return language == Language::Japanese ? found->second.japanese : found->second.english;
}

// Does not consult CommandHelps: a new table entry shows up here only when its synopsis and
// description are added to both literals, and a command listed here has no detailed help until the
// table holds it.
std::string HelpText(Language language) {
  if (language == Language::Japanese) {
    // The text starts right after the opening parenthesis and ends with a line feed before the
    // closing one, so there is no blank first line and the last line is complete. The table's
    // texts are laid out in the same way.
    return R"(使い方: qeltool コマンド [オプション] 引数...

QEL のノート (.qel) を一覧し、読み、検索し、リンクを確かめ、書き出し、取り込みます。
出力は UTF-8 です (--raw ではノートのままの CP932 のバイト)。ノートに「-」と書くと標準入力
から読みます。パイプからも読めます。

  qeltool ls [--json] [--raw] ノート
      全ページの位置、ID、タイトル。
  qeltool cat [--id | --title] [--raw] ノート ページ
      ページの本文。ページは ID (3 や *3) かタイトル。
  qeltool show [--raw] ノート   (qeltool cat --all ノート)
      全ページの本文。各ページの前に「=== ID タイトル」の行。
  qeltool grep [-iwvcloqn] [--fold] [--color] [--json] [-e] 文字列 ノート...
      文字列を含む行を「ノート:ID:行:本文」で表示。
  qeltool check ノート...
      行き先のないリンクと、ノートの傷。
  qeltool diff ノートA ノートB
      二つのノートの違いをページごとに。
  qeltool merge 元 こちら 相手 [-o 出力] [--name 名前]
      両方で変えたノートをページごとにまとめます。
  qeltool mv [-n] ノート 新しい名前
      ノートの名前を変え、そこへのリンクを書き換えます。
  qeltool export --format html|markdown|text ノート... -o フォルダ
      ノートごとのフォルダに、ページごとのファイルを書き出します。
  qeltool import --format markdown|text [--replace] フォルダ -o ノート
      書き出したページのファイルからノートを作ります。
  qeltool コマンド --help
      コマンドごとの説明。
  qeltool --version
      版。

終了コード: 0 成功、1 見つからない (grep に当たりがない、check に壊れたリンクや傷がある、
diff に違いがある、merge で両方の版を残した)、2 使い方やファイルの誤り (標準エラー出力に理由)。
詳しくは man qeltool。
)";
  }
  // Lists the same commands in the same order as the Japanese text. The exit status paragraph
  // overlaps with what the grep, diff and merge entries of the table say, so a changed status has
  // to be altered there too.
  return R"(Usage: qeltool COMMAND [OPTIONS] ARGUMENTS...

Lists, reads, searches, checks, exports and imports QEL notebooks (.qel).
Output is UTF-8 (with --raw, the notebook's own CP932 bytes). A NOTEBOOK of "-" is read from
standard input; pipes are read too.

  qeltool ls [--json] [--raw] NOTEBOOK
      Position, ID and title of every page.
  qeltool cat [--id | --title] [--raw] NOTEBOOK PAGE
      The text of a page; PAGE is an ID (3 or *3) or a title.
  qeltool show [--raw] NOTEBOOK   (qeltool cat --all NOTEBOOK)
      Every page, each after a line "=== ID TITLE".
  qeltool grep [-iwvcloqn] [--fold] [--color] [--json] [-e] PATTERN NOTEBOOK...
      Every line that holds PATTERN, as NOTEBOOK:ID:LINE:TEXT.
  qeltool check NOTEBOOK...
      Links that lead nowhere, and damage.
  qeltool diff NOTEBOOK-A NOTEBOOK-B
      What differs between two notebooks, page by page.
  qeltool merge BASE OURS THEIRS [-o OUT] [--name NAME]
      Merges two versions of a notebook page by page.
  qeltool mv [-n] NOTEBOOK NEW-NAME
      Renames a notebook and rewrites the links into it.
  qeltool export --format html|markdown|text NOTEBOOK... -o FOLDER
      One folder per notebook, one file per page.
  qeltool import --format markdown|text [--replace] FOLDER -o NOTEBOOK
      A notebook from exported page files.
  qeltool COMMAND --help
      The help of one command.
  qeltool --version
      The version.

Exit status: 0 success, 1 nothing found (grep found no line, check found broken links or
damage, diff found differences, merge kept two versions), 2 usage or file error (the reason
goes to standard error). See man qeltool.
)";
}

}  // namespace qel
