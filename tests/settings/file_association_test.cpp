/*
 * Exercises writing, removing and refreshing the file association inside a temporary folder. The
 * fixture's AssociationPlaces points the data and config folders there, so the tests that pass it
 * on leave the user's own folders alone. Writing goes in a fixed order (MIME type, icons, desktop
 * entry, default application) and stops at the first failure with an InOutError, while removing
 * tolerates whatever is absent. The refresh test puts stub scripts in place of the system's cache
 * tools and waits for their log.
 */
#include "settings/file_association.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>

#include "platform/app_paths.h"
#include "support/temp_dir.h"
#include "text/codec.h"
#include "text/errors.h"

namespace qel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const QString BuildIcons = QStringLiteral(QEL_BINARY_DIR "/icons/hicolor");
// The installed files take the base name qel_auto_file because the desktop entry asks for its icon
// by that name, without folder or extension.
const struct {
  const char* shipped;    // in the program's icons
  const char* installed;  // in the user's data folder
} Icons[] = {
    {"48x48/apps/qel.png", "icons/hicolor/48x48/apps/qel_auto_file.png"},
    {"256x256/apps/qel.png", "icons/hicolor/256x256/apps/qel_auto_file.png"},
    {"scalable/apps/qel.svg", "icons/hicolor/scalable/apps/qel_auto_file.svg"},
};

class FileAssociation : public testing::Test {
 protected:
  TempDir temp;
  // Built from temp, so temp has to be declared before it. The data and config folders are only
  // named here, not created, and the program path holds a space so that the quoting matters.
  AssociationPlaces places{QString::fromStdString(temp.File("data")),
                           QString::fromStdString(temp.File("config")), "/opt/QEL 1/qel",
                           BuildIcons};

  std::string Data(const std::string& relative) const { return temp.File("data/" + relative); }
  std::string MimeApps() const { return temp.File("config/mimeapps.list"); }
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
};

TEST_F(FileAssociation, WritesTypeIconsEntryAndDefault) {
  WriteFileAssociation(places);

  EXPECT_EQ(ReadFile(Data(MimePackagePath)), MimePackage().toStdString());
  EXPECT_NE(MimePackage().indexOf("<glob pattern=\"*.qel\"/>"), -1);
  EXPECT_NE(MimePackage().indexOf("<comment>QEL Hypertext</comment>"), -1);
  for (const auto& icon : Icons) {
    SCOPED_TRACE(icon.installed);
    const std::string shipped = ReadFile(BuildIcons.toStdString() + "/" + icon.shipped);
    // Without this, two empty files would count as a correct copy.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(ReadFile(Data(icon.installed)), shipped);
  }
  const std::string entry = ReadFile(Data(DesktopEntryPath));
  EXPECT_EQ(entry, AssociationDesktopEntry("/opt/QEL 1/qel").toStdString());
  // The line breaks at both ends make each search match a whole line, not a part of a longer one.
  for (const char* line : {"\nName=QEL Hypertext\n", "\nExec=\"/opt/QEL 1/qel\" %f\n",
                           "\nIcon=qel_auto_file\n", "\nMimeType=application/x-qel;\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(ReadFile(MimeApps()),
            "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;\n");
}

TEST_F(FileAssociation, WritingAgainNamesThePresentProgram) {
  WriteFileAssociation(places);
  places.program = "/usr/bin/qel";
  WriteFileAssociation(places);
  EXPECT_NE(ReadFile(Data(DesktopEntryPath)).find("\nExec=\"/usr/bin/qel\" %f\n"),
            std::string::npos);
  // The second run must not list the application twice.
  EXPECT_EQ(ReadFile(MimeApps()),
            "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;\n");
}

TEST_F(FileAssociation, StopsAtTheFirstFileThatCannotBeWritten) {
  // A regular file where a folder must be: a write fails also for root.
  const struct {
    const char* blocked;  // relative to the temporary folder
    // With "data/icons" blocked, for example, only the MIME type is written: the checks below
    // expect the package (1 > 0) but neither the icon (1 > 1) nor the entry (1 > 2).
    int written;          // how many of type, icons, entry, default were written
  } cases[] = {{"data/mime", 0}, {"data/icons", 1}, {"data/applications", 2}, {"config", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    // Clears the obstacle and the files left by the case before.
    std::filesystem::remove_all(temp.File("data"));
    std::filesystem::remove_all(temp.File("config"));
    std::filesystem::create_directories(temp.File("data"));
    WriteFile(temp.File(c.blocked), "");
    try {
      WriteFileAssociation(places);
      ADD_FAILURE() << "no error";
    } catch (const InOutError& error) {
      // The exception carries its text in code page 932, so it is decoded before the comparison.
      EXPECT_EQ(DecodeCp932(error.what()), "'' の設定に失敗しました");
    }
    EXPECT_EQ(Exists(Data(MimePackagePath)), c.written > 0);
    EXPECT_EQ(Exists(Data(Icons[0].installed)), c.written > 1);
    EXPECT_EQ(Exists(Data(DesktopEntryPath)), c.written > 2);
    // Holds in all four cases: the default comes last and is either not reached or itself blocked.
    EXPECT_FALSE(std::filesystem::is_regular_file(MimeApps()));
  }
}

TEST_F(FileAssociation, RefusesAProgramPathThatADesktopEntryCannotHold) {
  // The byte 0xFF cannot occur in UTF-8, and an empty path names no program. Both are refused
  // before the first file is written, so not even the MIME folder appears.
  for (const QByteArray& program : {QByteArray("/opt/\xff/qel"), QByteArray()}) {
    places.program = program;
    EXPECT_THROW(WriteFileAssociation(places), InOutError);
    EXPECT_FALSE(Exists(temp.File("data/mime")));
  }
}

TEST_F(FileAssociation, RemovingTakesEverythingBackAndKeepsOtherEntries) {
  const std::string others =
      "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
      "text/html=firefox.desktop;\n";
  std::filesystem::create_directories(temp.File("config"));
  WriteFile(MimeApps(), others);
  WriteFileAssociation(places);
  // Written by an older run from elsewhere: removed all the same.
  WriteFile(Data(DesktopEntryPath), AssociationDesktopEntry("/old/place/qel").toStdString());

  RemoveFileAssociation(places);

  for (const std::string& path :
       {Data(MimePackagePath), Data(Icons[0].installed), Data(Icons[1].installed),
        Data(Icons[2].installed), Data(DesktopEntryPath)}) {
    EXPECT_FALSE(Exists(path)) << path;
  }
  // The list comes back byte for byte because it already had a default group and a final line end.
  // A group that writing had to add would stay behind, empty.
  EXPECT_EQ(ReadFile(MimeApps()), others);
}

TEST_F(FileAssociation, RemovingWhatIsNotThereCreatesNothing) {
  RemoveFileAssociation(places);
  EXPECT_FALSE(Exists(temp.File("data")));
  EXPECT_FALSE(Exists(temp.File("config")));

  // A default that cannot be rewritten is passed over as well.
  std::filesystem::create_directories(temp.File("config/mimeapps.list"));
  EXPECT_NO_THROW(RemoveFileAssociation(places));
}

TEST_F(FileAssociation, FindsTheProgramAndItsIconsInTheBuildTree) {
  const AssociationPlaces user = UserAssociationPlaces();
  EXPECT_EQ(user.program.toStdString(), ExecutablePath());
  EXPECT_EQ(user.iconTheme, QDir::cleanPath(BuildIcons));
  EXPECT_EQ(user.dataHome, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
  EXPECT_EQ(user.configHome, QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
}

TEST_F(FileAssociation, NamesTheNewProgramFileAfterAnUpgradeReplacedTheRunningOne) {
  const QByteArray program = QByteArray::fromStdString(temp.File("qel"));
  // Linux adds " (deleted)" to the path of a running program whose file was replaced. The suffix
  // is dropped only once a file exists under the plain name; until then the path comes back
  // unchanged.
  EXPECT_EQ(ProgramToStart(program + " (deleted)"), program + " (deleted)");
  WriteFile(program.toStdString(), "");
  EXPECT_EQ(ProgramToStart(program + " (deleted)"), program);
  EXPECT_EQ(ProgramToStart(program), program);
}

TEST_F(FileAssociation, RefreshStartsTheCacheToolsOnTheUserFolders) {
  const std::string bin = temp.File("bin");
  const std::string log = temp.File("tools.log");
  std::filesystem::create_directories(bin);
  for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
    const std::string script = bin + "/" + tool;
    // Each stub logs its own name without the folder, then its arguments. The script needs nothing
    // from PATH, since the shell is named by its full path and echo is built in.
    WriteFile(script, "#!/bin/sh\necho \"${0##*/} $*\" >> '" + log + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  const QByteArray path = qgetenv("PATH");
  // Only the stubs can be found while this holds, so the real tools are not started.
  qputenv("PATH", QByteArray::fromStdString(bin));
  WriteFileAssociation(places);
  RefreshDesktopDatabases(places);
  qputenv("PATH", path);

  const std::string expected = "update-mime-database " + places.dataHome.toStdString() +
                               "/mime\nupdate-desktop-database " + places.dataHome.toStdString() +
                               "/applications\n";
  // The tools may still be running when the refresh returns, so the log is polled every 20 ms, for
  // at most 10 seconds, until it is as long as expected.
  QElapsedTimer waited;
  waited.start();
  while (ReadFile(log).size() < expected.size() && waited.elapsed() < 10000) QThread::msleep(20);
  std::string written = ReadFile(log);
  // The two start side by side: either may log first.
  if (written.rfind("update-desktop", 0) == 0) {
    // Swaps the two lines: split is the offset just past the first line end.
    const size_t split = written.find('\n') + 1;
    written = written.substr(split) + written.substr(0, split);
  }
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace qel
