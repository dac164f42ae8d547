/*
 * Maps errno values to CP932 texts in one switch that keeps no state; related values, such as a
 * full disk and an exhausted quota, share a text.
 */
#include "model/file_error_text.h"

#include <cerrno>

#include "text/sjis_literal.h"

namespace qel {

std::string FileErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QEL_SJIS("ディスクがいっぱいです");
    case EACCES:
    case EPERM:
      return QEL_SJIS("書き込む権限がありません");
    case EROFS:
      return QEL_SJIS("読み取り専用のファイルシステムです");
    case ENOENT:
    case ENOTDIR:
      return QEL_SJIS("フォルダがありません");
    case ENAMETOOLONG:
      return QEL_SJIS("ファイル名が長すぎます");
    case EMLINK:
      return QEL_SJIS("ほかの名前 (ハードリンク) もあるファイルです");
    case EISDIR:
      return QEL_SJIS("同じ名前のフォルダがあります");
    case ELOOP:
      return QEL_SJIS("シンボリックリンクがたどれません");
    case EIO:
      return QEL_SJIS("入出力エラーです");
    default:
      // An unlisted value keeps its number: EBUSY, 16 on Linux, ends in " (errno 16)".
      return QEL_SJIS("入出力エラーです") + " (errno " + std::to_string(error) + ")";
  }
}

}  // namespace qel
