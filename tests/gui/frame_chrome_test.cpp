// The window's frame as a user meets it: Qt's dialogs in Japanese, a placement that lies on
// the screen, bars that stay, the idle text, the menu letters.
#include <QAccessible>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QWidgetAction>
#include <map>
#include <memory>
#include <string>

#include "app/frame_switch_wnd.h"
#include "gui_fixture.h"
#include "spoken_name.h"
#include "support/temp_dir.h"
#include "ui/deferred_icons.h"
#include "ui/icons.h"
#include "ui/screen_fit.h"

namespace pelnor {
namespace {

using namespace test;

// The file dialog is built in code rather than shown by the platform, so its buttons are
// QPushButton children whose translated texts can be read directly.
TEST(QtTranslation, QtsOwnDialogsSpeakJapanese) {
  // gui_test_main installs the catalogue as the program does.
  QFileDialog files(nullptr, "計測データファイルを開く");
  files.setOption(QFileDialog::DontUseNativeDialog);
  QStringList buttons;
  // Collects every button's text; the joined list is printed on failure so a wrong or missing
  // label can be seen beside the others.
  for (const QPushButton* b : files.findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_TRUE(buttons.contains("キャンセル")) << buttons.join(", ").toStdString();
  EXPECT_FALSE(buttons.contains("Cancel"));

  QColorDialog colours;
  colours.setOption(QColorDialog::DontUseNativeDialog);
  // Only checks that the title is not Qt's English default, so any translation passes without the
  // test fixing its exact wording.
  EXPECT_NE(colours.windowTitle(), "Select Color");
}

// The file dialog's list: a folder's type in Japanese, and the size, type and date columns
// as wide as their texts.
TEST(QtTranslation, TheFileDialogNamesAFolderAndShowsItsColumnsWhole) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "DATA");
  // The file needs bytes so that its size column has a text to measure; its odd extension gives
  // the type column a long text.
  writeFile(dir / "Pelnor.INI", std::string(2000, 'x'));  // a type with a long name
  QFileDialog files(nullptr, "計測データファイルを開く", QString::fromStdString(dir.path().string()));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.show();
  auto* model = files.findChild<QFileSystemModel*>();
  auto* tree = files.findChild<QTreeView*>("treeView");
  ASSERT_TRUE(model && tree);
  const QModelIndex folder = model->index(QString::fromStdString((dir / "DATA").string()));
  // QFileSystemModel fills its rows in the background, so QTRY_VERIFY polls until column 2 (type)
  // of the folder row has data before anything is compared.
  QTRY_VERIFY(model->data(folder.siblingAtColumn(2)).isValid());
#ifdef _WIN32
  EXPECT_EQ(model->data(folder.siblingAtColumn(2)).toString(), "ファイル フォルダー");  // as Explorer says it
#else
  EXPECT_EQ(model->data(folder.siblingAtColumn(2)).toString(), "フォルダー");
#endif
  // Column 1 is the size; the file's row is awaited too, because both rows are measured below.
  const QModelIndex file = model->index(QString::fromStdString((dir / "Pelnor.INI").string()));
  QTRY_VERIFY(model->data(file.siblingAtColumn(1)).isValid());
  // Lets queued events run so the column widths reflect the rows just loaded before they are read.
  QApplication::processEvents();
  // Starts at 1, leaving the name column out, and skips hidden columns, whose width says nothing
  // about clipping.
  for (int column = 1; column < tree->header()->count(); ++column) {
    if (tree->isColumnHidden(column)) continue;
    for (const QModelIndex& row : {folder, file}) {
      const QString text = model->data(row.siblingAtColumn(column)).toString();
      // Strictly wider than the text's advance in the tree's own font, for both the folder and the
      // file row, so that neither text is cut.
      EXPECT_GT(tree->columnWidth(column), tree->fontMetrics().horizontalAdvance(text))
          << "column " << column << ": " << text.toStdString();
    }
  }
}

TEST(ScreenFit, APlacementComesBackOnAScreen) {
  // Two screens side by side: an 800 x 600 one at the origin and a 1920 x 1080 one starting at x =
  // 800.
  const QRect small(0, 0, 800, 600);
  const QRect right(800, 0, 1920, 1080);
  // Window frame margins of 4 left, 24 top (the title bar), 4 right and 4 bottom; a case with
  // empty margins fits the inner rectangle alone.
  const QMargins frame(4, 24, 4, 4);
  struct Case {
    const char* what;
    QRect wanted;
    QList<QRect> screens;
    QMargins frame;
    QRect expected;
  };
  // Worked cases: "frame kept inside" gives 800 - 4 - 4 = 792 by 600 - 24 - 4 = 572 at (4, 24);
  // "off the right edge" puts x at 800 - 400 = 400; the lost placement lands at (800 - 400, 600 -
  // 300); the window overlapping 100 px of the small screen and 300 px of the right one moves to x
  // = 800.
  const Case cases[] = {
      {"fits: unchanged", {100, 100, 400, 300}, {small}, {}, {100, 100, 400, 300}},
      {"larger than the screen: the whole area", {0, 0, 2400, 1300}, {small}, {}, small},
      {"frame kept inside too", {0, 0, 2400, 1300}, {small}, frame, {4, 24, 792, 572}},
      {"hanging off the right edge: moved in", {600, 100, 400, 300}, {small}, {}, {400, 100, 400, 300}},
      {"from a screen that is gone: onto the first",
       {3000, 2000, 400, 300},
       {small},
       {},
       {400, 300, 400, 300}},
      {"negative corner: moved in", {-50, -20, 400, 300}, {small}, {}, {0, 0, 400, 300}},
      {"inner area at the corner: the title bar comes down onto the screen",
       {0, 0, 400, 300},
       {small},
       frame,
       {4, 24, 400, 300}},
      {"title bar above the second screen: down onto it",
       {900, -10, 400, 300},
       {small, right},
       frame,
       {900, 24, 400, 300}},
      {"on the screen holding most of it", {700, 50, 400, 300}, {small, right}, {}, {800, 50, 400, 300}},
      {"no screens: unchanged", {5, 5, 10, 10}, {}, {}, {5, 5, 10, 10}},
  };
  for (const Case& c : cases) {
    // Each case label is printed on failure, so the failing case is named in the output.
    const QRect fitted = fitIntoScreens(c.wanted, c.screens, c.frame);
    EXPECT_EQ(fitted, c.expected) << c.what;
  }
}

class FrameChromeTest : public GuiTest {
 protected:
  // Every test of this fixture starts with the window open and shown.
  void SetUp() override { open(); }
  // The screen area less any areas the platform reserves; the placement tests compare against it.
  QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(FrameChromeTest, APlacementFromALargerScreenComesBackInsideThisOne) {
  CAppSettings settings;
  settings.placementValid = 1;
  WindowPlacement& p = settings.windowPlacement;
  // A 2560 x 1440 window at x = 2400, which lies past the right edge of the offscreen screen.
  p.left = 2400;
  p.top = 100;
  p.right = 2400 + 2560;
  p.bottom = 100 + 1440;
  frame->applyPlacement(settings);
  // The test is only meaningful when the screen is narrower than the stored window, so it stops
  // here otherwise.
  ASSERT_LT(available().width(), 2560);
  EXPECT_TRUE(available().contains(frame->frameGeometry())) << "inside the screen, frame and all";
  // Too large on both axes, the window including its frame is cut down to exactly the available
  // area.
  EXPECT_EQ(frame->frameGeometry().size(), available().size()) << "as large as the screen";

  // A first start: the usual size where it fits, the screen's where not.
  settings.placementValid = 0;
  frame->applyPlacement(settings);
  EXPECT_TRUE(available().contains(frame->frameGeometry()));
  // These asserts pin a screen narrower than 1024 but taller than 760, so the width must be cut to
  // the screen while a height of 720 still fits.
  ASSERT_LT(available().width(), 1024);
  ASSERT_GT(available().height(), 760);
  EXPECT_EQ(frame->frameGeometry().width(), available().width());
  // geometry() excludes the frame, so the 720 is the inner height, while the width was compared on
  // the frame rectangle.
  EXPECT_EQ(frame->geometry().height(), 720);
}

TEST_F(FrameChromeTest, TheBarsCannotBeMovedOrClosedFromAContextMenu) {
  bool menuShown = false;
  // Fires after the events below; if one opened a popup menu, it is recorded and closed so the
  // test cannot block on it.
  QTimer::singleShot(200, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      menuShown = true;
      popup->close();
    }
  });
  for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
    EXPECT_FALSE(bar->isMovable()) << bar->objectName().toStdString();
    EXPECT_FALSE(bar->isFloatable()) << bar->objectName().toStdString();
    // A synthetic right-click at (5, 5) inside each bar, which by default would offer a menu to
    // hide bars.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar, &click);
  }
  // Waits longer than the 200 ms timer, so the check below runs after it has fired.
  QTest::qWait(300);
  EXPECT_FALSE(menuShown);
  // No bar was hidden by the clicks.
  for (QToolBar* bar : frame->findChildren<QToolBar*>()) EXPECT_TRUE(bar->isVisible());
}

TEST_F(FrameChromeTest, EveryToolbarCommandHasItsIconAtMenuAndToolbarSizes) {
  for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
    for (QAction* action : bar->actions()) {
      // Separators and embedded widgets have no command icon of their own.
      if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
      for (int size : {16, 32}) {
        // QIcon::actualSize never scales up, so a result equal to the request shows a picture at
        // least that large exists.
        EXPECT_EQ(action->icon().actualSize(QSize(size, size)), QSize(size, size))
            << action->objectName().toStdString() << " at " << size;
      }
    }
  }
  EXPECT_FALSE(applicationIcon().isNull());
  // Four drawn sizes, the same four the next test loads as 16, 32, 48 and 64.
  EXPECT_EQ(applicationIcon().availableSizes().size(), 4);
}

// Every pixel of icon is what reference shows: at sizes between and beyond the drawn ones, in
// each mode, painted at once and twice the density.
void expectSameIcon(const QIcon& icon, const QIcon& reference, const std::string& what) {
  // In a void helper ASSERT only returns from the helper; the caller's test still fails.
  ASSERT_FALSE(icon.isNull()) << what;
  EXPECT_EQ(icon.availableSizes(), reference.availableSizes()) << what;
  // Sizes between, below and above the drawn 16, 32, 48 and 64 make both icons choose and scale a
  // file, not just return an exact match.
  for (int size : {8, 16, 20, 24, 31, 32, 40, 48, 60, 64, 96}) {
    const QSize wanted(size, size);
    EXPECT_EQ(icon.actualSize(wanted), reference.actualSize(wanted)) << what << " " << size;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      EXPECT_EQ(icon.pixmap(wanted, mode).toImage(), reference.pixmap(wanted, mode).toImage())
          << what << " " << size << " mode " << mode;
    }
    // At ratio 2 the image is twice the logical size in pixels, so paint must pick and scale the
    // picture for double density.
    for (qreal ratio : {1.0, 2.0}) {
      auto painted = [&](const QIcon& which) {
        QImage image(wanted * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Painted disabled, so the greyed rendering through QIcon::paint is compared as well as
        // the pixmaps above.
        which.paint(&painter, QRect(QPoint(0, 0), wanted), Qt::AlignCenter, QIcon::Disabled);
        return image;
      };
      EXPECT_EQ(painted(icon), painted(reference)) << what << " " << size << " at " << ratio;
    }
  }
}

// Each PNG is decoded when first needed; every pixel is what an icon holding all the PNGs
// gives: the same file chosen for a size, scaled and greyed alike, painted alike at twice
// the density.
TEST(CommandIcons, DecodedOnDemandTheyShowWhatAnIconOfEveryPngShows) {
  // Kept as a value, the application icon is compared below like the command icon.
  const QIcon app = applicationIcon();  // loads the resources
  for (const QString& name : {QStringLiteral("app"), QStringLiteral("32782")}) {
    // The application icon is compared as it is; the other name is turned into a command number.
    const QIcon lazy = name == "app" ? app : commandIcon(name.toInt());
    QIcon reference;
    for (int size : {16, 32, 48, 64}) {
      // The reference holds every resource PNG of that name at once, each registered for its own
      // size.
      reference.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    }
    expectSameIcon(lazy, reference, name.toStdString());
  }
  // Command 1 has no PNG, so the lookup is expected to give a null icon rather than a blank one.
  EXPECT_TRUE(commandIcon(1).isNull()) << "a command without a picture has no icon";
}

// The bars' overflow icons are made when first used, and are then the style's own.
TEST(DeferredIcons, TheOverflowIconsAreMadeWhenUsedAndAreTheStylesOwn) {
  int made = 0;
  // The counter records each call of the factory, showing when and how often the icon is built.
  const QIcon deferred = deferredIcon([&made] {
    ++made;
    return QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  });
  // Creating the deferred icon alone has not called the factory.
  EXPECT_EQ(made, 0);
  expectSameIcon(deferred, QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton),
                 "deferred");
  // expectSameIcon asks for many sizes and modes, yet the factory ran once, so the first result is
  // cached.
  EXPECT_EQ(made, 1) << "made once, then kept";

  // A separate plain Fusion style serves as the reference the wrapped style must match pixel for
  // pixel.
  const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
  DeferredIconsStyle style(QStyleFactory::create("Fusion"));
  for (QStyle::StandardPixmap icon :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_MessageBoxWarning}) {
    expectSameIcon(style.standardIcon(icon, nullptr, nullptr), plain->standardIcon(icon),
                   "standard icon " + std::to_string(icon));
  }
}

TEST_F(FrameChromeTest, TheIdleTextComesBackAfterEveryPrompt) {
  auto* idle = frame->statusBar()->findChild<QLabel*>("idleText");
  ASSERT_NE(idle, nullptr);
  // The idle text shows before any prompt.
  EXPECT_EQ(idle->text(), "レディ");
  // Two rounds check that the idle text returns each time, not only after the first prompt.
  for (int round = 0; round < 2; ++round) {
    QStatusTipEvent prompt("機器設定");
    // QMainWindow shows a status tip it receives as the status bar's temporary message.
    QApplication::sendEvent(frame.get(), &prompt);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "機器設定");
    // Qt hides normal status bar widgets behind a temporary message, so the idle label is expected
    // hidden.
    EXPECT_FALSE(idle->isVisible()) << "covered by the prompt";
    // An empty tip clears the message, which should bring the label back.
    QStatusTipEvent gone("");
    QApplication::sendEvent(frame.get(), &gone);
    EXPECT_TRUE(idle->isVisible()) << "round " << round;
  }
}

TEST_F(FrameChromeTest, EveryMenuLetterChoosesOneItemAndTheKeysAreQtsOwn) {
  for (QAction* top : frame->menuBar()->actions()) {
    // Letters are collected per top-level menu, so the same letter may recur in different menus.
    std::map<QChar, QString> letters;
    for (QAction* item : top->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QString text = item->text();
      // No tab means no key text is written into the label; the keys shown come from each action's
      // shortcut.
      EXPECT_FALSE(text.contains('\t')) << text.toStdString();
      const qsizetype amp = text.indexOf('&');
      ASSERT_GE(amp, 0) << "no letter: " << text.toStdString();
      // Upper-cased so that 'f' and 'F' count as the same letter.
      const QChar letter = text.at(amp + 1).toUpper();
      EXPECT_FALSE(letters.count(letter)) << text.toStdString() << " and " << letters[letter].toStdString();
      letters[letter] = text;
    }
  }
  // The keys are the common Ctrl+P and Ctrl+Q.
  EXPECT_EQ(frame->action(cmd::kPrint)->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(frame->action(cmd::kExit)->shortcut(), QKeySequence("Ctrl+Q"));
}

QString spoken(QWidget* w, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  // Widgets without an accessible interface give an empty string.
  return face ? face->text(what) : QString();
}

TEST_F(FrameChromeTest, SelectorsAreToldByWhatTheyChooseAndViewsByWhatTheyShow) {
  // One stored day, 1 January 2024, with 1000 pulses at 10:00 for device 12.
  storeMonth(2024, 1, {1});
  // Shows device 12 from 1 January 2024 over one month.
  frame->showPastData(12, DateTime::fromFields(2024, 1, 1), 1);
  // The name is the label's word without its trailing colon.
  EXPECT_EQ(spokenName(&frame->periodBar().kindSelector()), "種類") << "no colon";
  EXPECT_EQ(spokenName(&frame->periodBar().dateSelector()), "日付");
  EXPECT_EQ(spokenName(&frame->periodBar().scaleSelector()), "使用電力ｽｹｰﾙ");

  QWidget* graph = frame->switchFrame().viewOf(ViewKind::Graph);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(spoken(graph, QAccessible::Name), "グラフ");
  // The period, then the figures the pictures show: 1000 pulses at 10:00 are 1.2 kWh and 2.4 kW.
  EXPECT_EQ(spoken(graph, QAccessible::Description),
            "機器ＩＤ 12 山田：2024年 1月 1日（日別）。最高デマンド 2[kW]（10:00）、使用電力量 "
            "1[kWh]、最高温度 20[℃]");
  // Switches to the table so that its view exists and can be queried.
  frame->action(cmd::kSheet)->trigger();
  QWidget* sheet = frame->switchFrame().viewOf(ViewKind::Sheet);
  frame->periodBar().kindSelector().setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is invoked by hand as a user's choice
  // would emit it; index 1 is the monthly kind.
  QMetaObject::invokeMethod(&frame->periodBar().kindSelector(), "activated", Q_ARG(int, 1));
  EXPECT_EQ(spoken(sheet, QAccessible::Name), "表");
  // What a reader meets beside the views has a name too.
  for (QWidget* part : std::initializer_list<QWidget*>{frame->statusBar(), sheet->findChild<QScrollBar*>()}) {
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(spoken(part, QAccessible::Name).isEmpty()) << part->metaObject()->className();
  }
  // In the monthly description the peak demand carries its date as well as its time.
  EXPECT_EQ(spoken(sheet, QAccessible::Description),
            "機器ＩＤ 12 山田：2024年 1月（月別）。最高デマンド 2[kW]（01/01 10:00）、使用電力量 "
            "1[kWh]、最高温度 20[℃]");
}

}  // namespace
}  // namespace pelnor
