/*
 * Runs the settings dialog for real from the main window's menu and checks its layout, its keys
 * and what each way of closing leaves behind. RunDialog is the centre: it triggers the menu
 * action, which blocks while the dialog is modal, and a timer runs the test's body in the
 * meantime. Ticking the association box and choosing a font take effect at once, whereas the popup
 * choice and the FileType flag wait for OK. Cancelling has to undo the immediate effects too.
 * Answers for message boxes and font dialogs are queued in prompts_ before the click that needs
 * them.
 */
#include "settings/frm_setting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/app_paths.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/ini_file.h"
#include "settings/file_association.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::Control;
using test::ReadFile;
using test::State;
using test::WriteFile;

// Ok clicks the button, CloseBox closes the window as its title bar would.
enum class Close { Ok, CloseBox };

// The main window over fresh user folders of its own; the settings dialog runs for real, modal,
// and a test body acts on it while it is open.
class SettingsDialog : public testing::Test {
 protected:
  SettingsDialog() {
    // The old values are kept so that the destructor can put them back for the tests that follow
    // in the same process.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"}) {
      saved_.emplace_back(name, qgetenv(name));
    }
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(temp_.File("data")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(temp_.File("config")));
    // No cache tools: nothing is started behind the tests' back.
    qputenv("PATH", QByteArray::fromStdString(temp_.File("bin")));
    // Created only after the variables are set, so that the window finds its settings in the
    // temporary folders.
    window_ = std::make_unique<TfrmMain>();
    window_->show();
  }

  ~SettingsDialog() override {
    // The window goes first, while the variables still point to the temporary folders; anything it
    // looks up on the way out must not reach the real ones.
    window_.reset();
    for (const auto& [name, value] : saved_) qputenv(name, value);
  }

  // Runs "全般の設定..." from its menu item; body runs while the dialog is open, which then
  // closes the way asked, also when an assertion in body failed. False when no dialog came up.
  bool RunDialog(const std::function<void(TfrmSetting&)>& body, Close how = Close::Ok) {
    bool shown = false;
    QTimer opened;
    opened.setSingleShot(true);
    // The timer fires from the dialog's own event loop, because trigger() below does not return
    // before the dialog closes. If the action returns without a dialog, the timer is destroyed
    // unfired and shown stays false.
    QObject::connect(&opened, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<TfrmSetting*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "the settings dialog is not the modal window";
        return;
      }
      shown = true;
      // A failed ASSERT only leaves body, not this lambda's caller. The guard still closes the
      // dialog then, as trigger() would otherwise never return. It does nothing when body has
      // already closed the dialog.
      const auto closing = qScopeGuard([&] {
        if (!dialog->isVisible()) return;
        if (how == Close::Ok) {
          dialog->BtnOk->click();
        } else {
          dialog->close();
        }
        EXPECT_FALSE(dialog->isVisible());
        // Last resort after a failed close: ends the modal loop so that the run goes on with the
        // failure recorded.
        if (dialog->isVisible()) dialog->done(QDialog::Accepted);
      });
      body(*dialog);
    });
    opened.start(0);
    Control<QAction>(*window_, "mnuSetGeneral")->trigger();
    return shown;
  }

  std::string Data(const std::string& relative) const { return temp_.File("data/" + relative); }
  std::string Config(const std::string& relative) const { return temp_.File("config/" + relative); }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // What ticking writes, as a desktop entry naming the running program.
  bool Registered() const {
    // All three parts must be there: the MIME package, an entry equal byte for byte to the one for
    // this executable, and the default. An entry that names another path does not count.
    return Exists(Data(MimePackagePath)) &&
           ReadFile(Data(DesktopEntryPath)) ==
               AssociationDesktopEntry(QByteArray::fromStdString(ExecutablePath())).toStdString() &&
           ReadFile(Config(MimeAppsPath)).find("application/x-qel=qel_auto_file.desktop;") !=
               std::string::npos;
  }

  static void Press(QWidget& dialog, Qt::Key key) {
    // The key goes to the focused widget, as a real one would, and to the dialog itself when
    // nothing has the focus.
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  // Declared before window_, so the folder outlives the window during destruction.
  test::TempDir temp_;
  test::ScriptedPrompts prompts_;
  std::unique_ptr<TfrmMain> window_;

 private:
  // The names are string literals, so keeping bare pointers to them is enough.
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(SettingsDialog, IsLaidOutAtFixedPlacesWithoutADefaultButton) {
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("設定"));
    EXPECT_EQ(d.size(), QSize(267, 154));
    // Equal limits mean that the dialog cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(d.frameGeometry().center(), d.screen()->availableGeometry().center());

    const struct {
      QWidget* control;
      QWidget* parent;
      QRect geometry;
      QString caption;
    } controls[] = {
        {d.BtnOk, &d, {44, 112, 81, 33}, QStringLiteral("OK")},
        {d.BtnCancel, &d, {142, 112, 81, 33}, QStringLiteral("キャンセル")},
        {d.GroupBox1, &d, {8, 8, 249, 97}, QStringLiteral("全般の設定")},
        {d.CheckExtend,
         d.GroupBox1,
         {8, 40, 233, 17},
         QStringLiteral("QELの拡張子で%1が起動")
             .arg(QFileInfo(QString::fromStdString(ExecutablePath())).fileName())},
        {d.CheckPopup,
         d.GroupBox1,
         {8, 16, 233, 17},
         QStringLiteral("右クリックはポップアップメニュー")},
        {d.BtnFont, d.GroupBox1, {8, 64, 81, 25}, QStringLiteral("フォント")},
    };
    for (const auto& c : controls) {
      SCOPED_TRACE(c.caption.toStdString());
      EXPECT_EQ(c.control->parentWidget(), c.parent);
      EXPECT_EQ(c.control->geometry(), c.geometry);
      const auto* button = qobject_cast<QAbstractButton*>(c.control);
      // The group box is the one control in the table that is no button, so a failed cast means
      // that its title is to be compared.
      EXPECT_EQ(button ? button->text() : static_cast<QGroupBox*>(c.control)->title(), c.caption);
    }
    // The caption sits on the frame line, as the fixed positions assume: the first box
    // lies inside the frame, not across its top edge.
    EXPECT_LE(d.GroupBox1->contentsRect().top(), d.CheckPopup->y());
    // QDialog clicks its default button on Return wherever the focus is, and push buttons in a
    // dialog become default candidates by themselves. Both properties must be off for Return to
    // leave the dialog open.
    EXPECT_FALSE(d.BtnOk->isDefault() || d.BtnOk->autoDefault());
    EXPECT_FALSE(d.BtnFont->isDefault() || d.BtnFont->autoDefault());

    std::vector<QWidget*> tabOrder;
    QWidget* w = d.BtnOk;
    // The focus chain is a ring, so the walk ends when it is back at the OK button. Widgets that
    // Tab does not stop at are left out.
    do {
      if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w);
      w = w->nextInFocusChain();
    } while (w != d.BtnOk);
    EXPECT_EQ(tabOrder, (std::vector<QWidget*>{d.BtnOk, d.BtnCancel, d.CheckExtend, d.CheckPopup,
                                               d.BtnFont}));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.focusWidget(), d.BtnOk);

    d.CheckPopup->setFocus();
    Press(d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Return closed the dialog";
  }));
}

TEST_F(SettingsDialog, EnterClicksTheFocusedButtonAndNothingElse) {
  // An empty answer stands for a cancelled font dialog. It is queued now because Return on the
  // font button opens one.
  prompts_.AnswerFont(std::nullopt);
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      d.CheckPopup->setFocus();
      QTest::keyClick(d.CheckPopup, key);
      EXPECT_FALSE(d.CheckPopup->isChecked());
      EXPECT_TRUE(d.isVisible());
      // Checked again after the focus has moved, since a focus change can make a button the
      // default one.
      EXPECT_FALSE(d.BtnOk->isDefault() || d.BtnFont->isDefault());
    }
    d.BtnFont->setFocus();
    QTest::keyClick(d.BtnFont, Qt::Key_Return);
    // Exactly one font dialog proves that the earlier keys on the check box did not reach the font
    // button.
    EXPECT_EQ(prompts_.fontDialogs.size(), 1u);
    d.BtnOk->setFocus();
    QTest::keyClick(d.BtnOk, Qt::Key_Enter);
    // Enter on the focused OK button closes the dialog from within body, so RunDialog's guard has
    // nothing left to do.
    EXPECT_FALSE(d.isVisible());
  }));
}

TEST_F(SettingsDialog, TickUntickTickWritesRemovesAndWritesAgainKeepingOtherDefaults) {
  const std::string others = "[Default Applications]\ntext/html=firefox.desktop;\n";
  std::filesystem::create_directories(temp_.File("config"));
  WriteFile(Config(MimeAppsPath), others);

  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    d.CheckExtend->click();
    EXPECT_TRUE(Registered());
    d.CheckExtend->click();
    EXPECT_FALSE(Exists(Data(MimePackagePath)));
    EXPECT_FALSE(Exists(Data(DesktopEntryPath)));
    // Unticking restores the list exactly, since it had the default group and a final line end
    // before.
    EXPECT_EQ(ReadFile(Config(MimeAppsPath)), others);
    d.CheckExtend->click();
    EXPECT_TRUE(Registered());
  }));
  EXPECT_TRUE(State(*window_).FileType());
  // rfind from position 0 tests for a prefix: the new line comes after the entries that were
  // there.
  EXPECT_EQ(ReadFile(Config(MimeAppsPath)).rfind(others, 0), 0u);
}

TEST_F(SettingsDialog, OpeningWithFileTypeRenewsTheAssociationWithThePresentPath) {
  std::filesystem::create_directories(std::filesystem::path(Data(DesktopEntryPath)).parent_path());
  // A stale entry for another path shows that opening rewrites the file and does not merely notice
  // that one exists.
  WriteFile(Data(DesktopEntryPath), AssociationDesktopEntry("/old/place/qel").toStdString());
  State(*window_).FileType() = true;

  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    EXPECT_TRUE(d.CheckExtend->isChecked());
    EXPECT_TRUE(Registered()) << "written before the dialog came up";
  }));
  EXPECT_TRUE(State(*window_).FileType());
  EXPECT_TRUE(Registered());
}

TEST_F(SettingsDialog, UntickingWithNothingThereReportsNothing) {
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    d.CheckExtend->click();
    // The files vanish while the box is ticked, as if something else had deleted them. Unticking
    // must neither complain nor create the folders again.
    std::filesystem::remove_all(temp_.File("data"));
    std::filesystem::remove_all(temp_.File("config"));
    d.CheckExtend->click();
  }));
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_FALSE(Exists(temp_.File("data")));
  EXPECT_FALSE(State(*window_).FileType());
}

TEST_F(SettingsDialog, AFailureWhenOpeningShowsOnlyTheErrorBox) {
  // A regular file where the MIME folder must be: no write there succeeds, also as root.
  std::filesystem::create_directories(temp_.File("data"));
  WriteFile(Data("mime"), "");
  State(*window_).FileType() = true;
  Control<ByteMemo>(*window_, "MainMemo")->SetAutoPopup(true);
  prompts_.AnswerMessage(IdOk);

  // With FileType set, the association is written before the dialog is shown. That write fails, so
  // no dialog comes up and body does not run.
  EXPECT_FALSE(RunDialog([](TfrmSetting&) {}));

  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, QEL_SJIS("'' の設定に失敗しました."));
  EXPECT_EQ(prompts_.messages[0].icon, MsgIcon::Error);
  // The failed opening changes no setting: the flag stays set although nothing is registered, and
  // the popup choice survives.
  EXPECT_TRUE(State(*window_).FileType());
  EXPECT_TRUE(Control<ByteMemo>(*window_, "MainMemo")->AutoPopup());
  EXPECT_FALSE(Exists(Data(DesktopEntryPath)));
}

TEST_F(SettingsDialog, AFailureWhileOpenUnticksTheBoxSoTheDialogStaysReachable) {
  std::filesystem::create_directories(temp_.File("data"));
  // Blocks the desktop entry, which comes after the MIME type and the icons, so there is something
  // to take back when the write fails.
  WriteFile(Data("applications"), "");
  prompts_.AnswerMessage(IdOk);

  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    d.CheckExtend->click();
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text, QEL_SJIS("'' の設定に失敗しました."));
    EXPECT_TRUE(d.isVisible());
    // A box left ticked would be taken over by OK as FileType, and the next opening would then
    // fail before the dialog appears, as long as the obstacle is there.
    EXPECT_FALSE(d.CheckExtend->isChecked());
  }));
  EXPECT_FALSE(Exists(Data(MimePackagePath))) << "what was written before the failure is removed";
  EXPECT_FALSE(Exists(Config(MimeAppsPath)));
  EXPECT_FALSE(State(*window_).FileType());
  // The dialog opens again, and ticking works once the obstacle is gone.
  std::filesystem::remove(Data("applications"));
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) { d.CheckExtend->click(); }));
  EXPECT_TRUE(Registered());
  EXPECT_TRUE(State(*window_).FileType());
}

TEST_F(SettingsDialog, OkTakesTheChoicesOver) {
  State(*window_).FileType() = false;
  Control<ByteMemo>(*window_, "MainMemo")->SetAutoPopup(false);
  ASSERT_TRUE(RunDialog(
      [&](TfrmSetting& d) {
        EXPECT_FALSE(d.CheckPopup->isChecked());
        d.CheckPopup->click();
        d.CheckExtend->click();
        // Neither choice has reached the main window yet, although the association files are
        // already written by the click.
        EXPECT_FALSE(Control<ByteMemo>(*window_, "MainMemo")->AutoPopup());
        EXPECT_FALSE(State(*window_).FileType());
      },
      Close::Ok));
  EXPECT_TRUE(Control<ByteMemo>(*window_, "MainMemo")->AutoPopup());
  EXPECT_TRUE(State(*window_).FileType());
  EXPECT_TRUE(Registered());

  // The second round goes the opposite way, and the ticked boxes at its start show that the dialog
  // loads the current settings.
  ASSERT_TRUE(RunDialog(
      [&](TfrmSetting& d) {
        EXPECT_TRUE(d.CheckPopup->isChecked());
        EXPECT_TRUE(d.CheckExtend->isChecked());
        d.CheckPopup->click();
        d.CheckExtend->click();
      },
      Close::Ok));
  EXPECT_FALSE(Control<ByteMemo>(*window_, "MainMemo")->AutoPopup());
  EXPECT_FALSE(State(*window_).FileType());
  EXPECT_FALSE(Exists(Data(DesktopEntryPath)));
}

// Cancelled however, the dialog leaves everything as it was: the choices, the association
// already written when the box was ticked, and the font already applied.
TEST_F(SettingsDialog, CancelEscapeAndTheCloseBoxLeaveTheSettingsAsTheyWere) {
  const QFont before = Control<ByteLineEdit>(*window_, "TitleEdit")->font();
  const std::pair<const char*, std::function<void(TfrmSetting&)>> cancels[] = {
      {"キャンセル", [](TfrmSetting& d) { d.BtnCancel->click(); }},
      {"Escape", [](TfrmSetting& d) { QTest::keyClick(d.CheckPopup, Qt::Key_Escape); }},
      {"close box", [](TfrmSetting& d) { d.close(); }},
  };
  // All three ways run on the same window, so a setting that one of them fails to restore also
  // disturbs the next pass.
  for (const auto& [name, cancel] : cancels) {
    SCOPED_TRACE(name);
    // Queued in each pass, as every pass opens one font dialog and uses one answer up.
    prompts_.AnswerFont(QFont(QStringLiteral("IPAMincho"), 30));
    ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
      d.CheckPopup->click();
      d.CheckExtend->click();
      d.BtnFont->click();
      EXPECT_TRUE(Registered());
      // The new size is already in use here, so the comparison with the old font below shows a
      // real undo.
      EXPECT_EQ(Control<ByteMemo>(*window_, "MainMemo")->font().pointSize(), 30);
      cancel(d);
      EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_FALSE(Control<ByteMemo>(*window_, "MainMemo")->AutoPopup());
    EXPECT_FALSE(State(*window_).FileType());
    EXPECT_FALSE(Exists(Data(DesktopEntryPath)));
    EXPECT_EQ(Control<ByteLineEdit>(*window_, "TitleEdit")->font(), before);
    EXPECT_EQ(Control<ByteMemo>(*window_, "MainMemo")->font(), before);
  }
}

TEST_F(SettingsDialog, AChosenFontAppliesAtOnceAndStaysAfterOk) {
  const QFont before = Control<ByteLineEdit>(*window_, "TitleEdit")->font();
  QFont chosen(QStringLiteral("ＭＳ 明朝"), 20);
  chosen.setBold(true);
  // Answers are used in the order they are queued: the first click is cancelled, the second brings
  // the chosen font.
  prompts_.AnswerFont(std::nullopt);
  prompts_.AnswerFont(chosen);

  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    d.BtnFont->click();
    EXPECT_EQ(Control<ByteLineEdit>(*window_, "TitleEdit")->font(), before)
        << "Cancel changes nothing";
    EXPECT_EQ(Control<ByteMemo>(*window_, "MainMemo")->font(), before);
    d.BtnFont->click();
    const QFont font = window_->EditorFont();
    EXPECT_EQ(font.family(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(font.pointSize(), 20);
    EXPECT_TRUE(font.bold());
    // The fallback family keeps the text drawable where the chosen face is not installed.
    EXPECT_TRUE(font.families().contains(QStringLiteral("IPAGothic")));
    for (QWidget* w : {static_cast<QWidget*>(Control<ByteLineEdit>(*window_, "TitleEdit")),
                       static_cast<QWidget*>(Control<ByteMemo>(*window_, "MainMemo"))}) {
      // The controls do not get the stored font itself but what FontToDraw makes of it, while
      // EditorFont keeps the name that was chosen.
      EXPECT_EQ(w->font(), FontToDraw(font));
    }
  }));
  ASSERT_EQ(prompts_.fontDialogs.size(), 2u);
  EXPECT_EQ(prompts_.fontDialogs[0].pointSize(), before.pointSize());
  EXPECT_EQ(window_->EditorFont().family(), QStringLiteral("ＭＳ 明朝"));
  EXPECT_EQ(Control<ByteMemo>(*window_, "MainMemo")->font().pointSize(), 20);
}

// The stored name is no installed face: the dialog opens on the face that draws it, and that face
// accepted as it is changes nothing.
TEST_F(SettingsDialog, TheFontDialogOpensOnTheFontInUse) {
  const QFont before = window_->EditorFont();
  ASSERT_EQ(before.family(), QStringLiteral("ＭＳ ゴシック"));
  QFont shown;
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    prompts_.AnswerFont(std::nullopt);
    d.BtnFont->click();
    ASSERT_EQ(prompts_.fontDialogs.size(), 1u);
    shown = prompts_.fontDialogs[0];
    // Queued inside body because the answer is the very font that the first dialog opened with,
    // which is not known earlier.
    prompts_.AnswerFont(shown);
    d.BtnFont->click();
  }));
  // QFontInfo gives the face that the system really uses for a font, which is what the dialog is
  // expected to preselect.
  EXPECT_EQ(shown.family(), QFontInfo(before).family());
  EXPECT_EQ(shown.pointSize(), before.pointSize());
  EXPECT_EQ(window_->EditorFont(), before);
  // Closing writes the settings file, so the check below shows that the stored name was not
  // replaced by the substitute face.
  ASSERT_TRUE(window_->close());
  EXPECT_EQ(IniFile(SettingsFilePath()).ReadString(QEL_SJIS("設定"), "FontName", ""),
            QEL_SJIS("ＭＳ ゴシック"));
}

TEST_F(SettingsDialog, TheSettingsFileReceivesTheChoicesOnlyAtShutdown) {
  const std::string settingsFile = SettingsFilePath();
  prompts_.AnswerFont(QFont(QStringLiteral("IPAMincho"), 18));
  ASSERT_TRUE(RunDialog([&](TfrmSetting& d) {
    d.CheckPopup->click();
    d.CheckExtend->click();
    d.BtnFont->click();
  }));
  // OK alone writes no settings file; the choices live in the main window until it closes.
  EXPECT_FALSE(Exists(settingsFile));

  ASSERT_TRUE(window_->close());
  // Read from disk after the close, so the values checked are the saved ones and not those in
  // memory.
  const IniFile ini(SettingsFilePath());
  const std::string& section = QEL_SJIS("設定");
  EXPECT_TRUE(ini.ReadBool(section, "PopupMenu", false));
  EXPECT_TRUE(ini.ReadBool(section, "FileType", false));
  EXPECT_EQ(ini.ReadString(section, "FontName", ""), "IPAMincho");
  EXPECT_EQ(ini.ReadInteger(section, "FontSize", 0), 18);
}

}  // namespace
}  // namespace qel
