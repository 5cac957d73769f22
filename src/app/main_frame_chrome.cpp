// The main window's chrome: its commands as actions, the menus, the two bars, the status
// bar, the title and the placement on the screen. The commands themselves are in
// main_frame.cpp.
#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/main_frame.h"
#include "app/pelnor_doc.h"
#include "app/view_overview.h"
#include "data/path_text.h"
#include "dialogs/dat_copy.h"
#include "ui/icons.h"
#include "ui/lock_key_panes.h"
#include "ui/period_bar.h"
#include "ui/printer_check.h"
#include "ui/screen_fit.h"

namespace pelnor {

namespace {

// The title shown by updateTitle: the first while the data location is the program's own, the
// second otherwise.
constexpr const char* kTitle = "ペルノー";
constexpr const char* kViewModeTitle = "ペルノー（ビューモード）";

}  // namespace

// Each action is parented to the frame and stored under its command ID, so action(id) finds it;
// action() uses map::at, so looking an ID up before its makeAction throws std::out_of_range. A
// second call with the same ID replaces the map entry, and the first action stays a child of the
// frame.
QAction* CMainFrame::makeAction(int id, const QString& text, const QString& prompt, const QString& tip) {
  auto* action = new QAction(commandIcon(id), text, this);
  action->setObjectName(QStringLiteral("id%1").arg(id));
  action->setStatusTip(prompt);
  action->setToolTip(tip);
  action->setIconVisibleInMenu(true);
  actions_[id] = action;
  return action;
}

// All actions are made before any connection below, because each connect looks its action up by
// ID. The tool-bar and status-bar toggles are connected later, in buildToolBars and
// buildStatusBar.
void CMainFrame::buildActions() {
  makeAction(cmd::kCsvExport, "集計データをテキストで出力 ( CSVﾌｧｲﾙ )(&S)", "ﾃｷｽﾄ出力", "ﾃｷｽﾄ出力");
  makeAction(cmd::kXlsxExport, "Excelファイル出力(&E)...",
             "表・グラフ・30分値のシートを持つExcelブックに出力します", "Excelファイル出力");
  makeAction(cmd::kDataCopy, "集計データを別の場所へコピー(&C)...", "コピー", "コピー");
  // Qt writes the key beside the text itself.
  makeAction(cmd::kPrint, "印刷...(&P)", "アクティブなドキュメントを印刷します", "印刷")
      ->setShortcut(QKeySequence("Ctrl+P"));
  makeAction(cmd::kPrintSetup, "プリンタの設定(&R)...", "プリンタおよび印刷オプションを変更します",
             "印刷設定");
  makeAction(cmd::kExit, "アプリケーションの終了(&X)", "アプリケーションを終了します", "終了")
      ->setShortcut(QKeySequence("Ctrl+Q"));
  makeAction(cmd::kDeviceSettings, "機器の設定(&M)...", "機器設定", "機器設定");
  makeAction(cmd::kGraphAttributes, "グラフ描画属性の設定(&G)...", "グラフ描画属性の設定",
             "グラフ描画属性の設定");
  makeAction(cmd::kTariff, "料金設定(&T)...", "契約電力と単価を入力し、料金を試算します", "料金設定");
  makeAction(cmd::kCollect, "ﾃﾞｰﾀの収集(&I)", "ﾃﾞｰﾀの収集", "ﾃﾞｰﾀの収集");
  makeAction(cmd::kReadFile, "ﾃﾞｰﾀをﾌｧｲﾙから読み込む(&F)...", "計測ﾃﾞｰﾀをﾌｧｲﾙから読み込む",
             "計測ﾃﾞｰﾀをﾌｧｲﾙから読み込む");
  makeAction(cmd::kRawExport, "ﾃﾞｰﾀをﾌｧｲﾙへ書き込む(&W)...", "ﾌｧｲﾙへ書き込む", "ﾌｧｲﾙへ書き込む");
  makeAction(cmd::kPastData, "過去データの表示(&D)...", "過去データ表示", "過去データ表示");
  makeAction(cmd::kVctChange, "VCT(一次電流)の変更(&S)...", "VCT(一次電流)の再設定", "VCT(一次電流)の再設定");
  // The view commands are checkable so that a check can mark the view in front. Their handlers
  // pass a fixed ViewKind and ignore the checked argument.
  makeAction(cmd::kSheet, "表(&S)", "表", "表")->setCheckable(true);
  makeAction(cmd::kGraph, "グラフ(&T)", "グラフ", "グラフ")->setCheckable(true);
  makeAction(cmd::kReport, "月次報告書(&H)", "報告書", "報告書")->setCheckable(true);
  makeAction(cmd::kReportEntry, "月次報告書記入(&I)...", "報告記入", "報告記入");
  makeAction(cmd::kAnalysis, "分析(&A)", "上位ピーク・ヒートマップ・前年比で月や年の最大デマンドを分析します",
             "分析")
      ->setCheckable(true);
  makeAction(cmd::kOverview, "機器一覧(&L)", "全機器の月の状況を一覧します", "機器一覧")->setCheckable(true);
  makeAction(cmd::kRefresh, "最新の情報に更新(&R)", "他のプログラムが保存したデータを読み直します",
             "最新の情報に更新")
      ->setShortcut(QKeySequence(Qt::Key_F5));
  makeAction(cmd::kBatchReport, "月次報告書を一括印刷(&B)...", "機器一覧で選んだ機器の月次報告書を印刷します",
             "月次報告書を一括印刷");
  // 表(&S) and グラフ(&T) keep their letters; the bars take letters of their own, so that
  // every letter of the menu chooses one item.
  makeAction(cmd::kToolBar, "ツール バー(&B)", "ツール バーの表示/非表示を切り替えます", "ツール バー")
      ->setCheckable(true);
  // Likewise wired to the status bar's visibility, in buildStatusBar.
  makeAction(cmd::kStatusBar, "ステータス バー(&U)", "ステータス バーの表示/非表示を切り替えます",
             "ステータス バー")
      ->setCheckable(true);
  makeAction(cmd::kAbout, "バージョン情報 (&A)...", "プログラム情報、バージョン、著作権を表示します",
             "バージョン情報");
  // Keys without a menu item: they work wherever the focus is in the window.
  QAction* preview = makeAction(cmd::kPrintPreview, "印刷プレビュー", "印刷プレビュー", "印刷プレビュー");
  preview->setShortcut(QKeySequence("Ctrl+V"));
  QAction* previous = makeAction(cmd::kPreviousDate, "前の日付", "", "");
  previous->setShortcut(QKeySequence(Qt::Key_Left));
  QAction* next = makeAction(cmd::kNextDate, "次の日付", "", "");
  next->setShortcut(QKeySequence(Qt::Key_Right));
  // A shortcut is live only while its action belongs to a shown widget. These three sit in no menu
  // or bar, so the frame itself holds them.
  for (QAction* a : {preview, previous, next}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }

  // Exit goes through close(), so it takes the same closeEvent path as closing from the title bar.
  connect(action(cmd::kExit), &QAction::triggered, this, &QWidget::close);
  connect(action(cmd::kPastData), &QAction::triggered, this, &CMainFrame::onPastData);
  // Left and Right step the shown date back or forward by one.
  connect(previous, &QAction::triggered, this, [this] { onPageDate(-1); });
  connect(next, &QAction::triggered, this, [this] { onPageDate(1); });
  connect(action(cmd::kSheet), &QAction::triggered, this, [this] { onViewCommand(ViewKind::Sheet); });
  connect(action(cmd::kGraph), &QAction::triggered, this, [this] { onViewCommand(ViewKind::Graph); });
  connect(action(cmd::kAbout), &QAction::triggered, this, &CMainFrame::onAbout);
  // Both collecting commands hand their work to refuseWithoutDevices as a callback. An empty path
  // asks collect for the serial line.
  connect(action(cmd::kCollect), &QAction::triggered, this,
          [this] { refuseWithoutDevices([this] { collect({}); }); });
  connect(action(cmd::kReadFile), &QAction::triggered, this, [this] {
    refuseWithoutDevices([this] {
      // The filter reads "計測ﾃﾞｰﾀﾌｧｲﾙ (*.*)" and matches every file, also those without a dot:
      // the pattern used is the last parenthesised one, and the details are not shown.
      const QString file =
          QFileDialog::getOpenFileName(this, "計測データファイルを開く", QString(), "計測ﾃﾞｰﾀﾌｧｲﾙ (*.*) (*)",
                                       nullptr, QFileDialog::HideNameFilterDetails);
      // A cancelled dialog returns an empty name. Without this check the empty path would start a
      // collection from the serial line instead.
      if (!file.isEmpty()) collect(pathFromText(file.toStdString()));
    });
  });
  connect(action(cmd::kDeviceSettings), &QAction::triggered, this, &CMainFrame::onDeviceSettings);
  connect(action(cmd::kReport), &QAction::triggered, this, [this] { onViewCommand(ViewKind::Report); });
  connect(action(cmd::kOverview), &QAction::triggered, this, [this] { onViewCommand(ViewKind::Overview); });
  connect(action(cmd::kAnalysis), &QAction::triggered, this, [this] { onViewCommand(ViewKind::Analysis); });
  connect(action(cmd::kRefresh), &QAction::triggered, this, &CMainFrame::onRefresh);
  connect(action(cmd::kBatchReport), &QAction::triggered, this, &CMainFrame::printReportsOfSelection);
  connect(action(cmd::kReportEntry), &QAction::triggered, this, &CMainFrame::onReportEntry);
  connect(action(cmd::kGraphAttributes), &QAction::triggered, this, &CMainFrame::onGraphAttributes);
  connect(action(cmd::kTariff), &QAction::triggered, this, &CMainFrame::onTariff);
  connect(action(cmd::kVctChange), &QAction::triggered, this, &CMainFrame::onVctChange);
  connect(action(cmd::kCsvExport), &QAction::triggered, this, &CMainFrame::onCsvExport);
  connect(action(cmd::kXlsxExport), &QAction::triggered, this, &CMainFrame::onXlsxExport);
  connect(action(cmd::kRawExport), &QAction::triggered, this, &CMainFrame::onRawExport);
  // The dialog's result is not looked at: any non-empty chosen folder becomes the next default.
  // The overview reloads its rows after every close, and this does nothing when the overview was
  // never made.
  connect(action(cmd::kDataCopy), &QAction::triggered, this, [this] {
    CDatCopy dialog(app_, this);
    dialog.exec();
    if (!dialog.chosenFolder().empty()) app_.settings.copyDir = dialog.chosenFolder();
    refreshOverview();
  });
  connect(action(cmd::kPrint), &QAction::triggered, this, [this] { onPrint(false); });
  connect(action(cmd::kPrintPreview), &QAction::triggered, this, [this] { onPrint(true); });
  connect(action(cmd::kPrintSetup), &QAction::triggered, this, [this] {
    // Checked before printer() is called, because that call makes the printer object on first use;
    // when the check fails no dialog opens.
    if (!printerReady(app_.reporter)) return;
    // The set-up edits the one printer kept for the run, so later print and preview use its
    // choices.
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
  });
}

// Menus are filled from the actions already made, so buildActions must run first.
void CMainFrame::buildMenus() {
  QMenu* file = menuBar()->addMenu("ファイル(&F)");
  for (int id :
       {cmd::kCsvExport, cmd::kXlsxExport, cmd::kDataCopy, cmd::kPrint, cmd::kBatchReport, cmd::kPrintSetup})
    file->addAction(action(id));
  file->addSeparator();
  file->addAction(action(cmd::kExit));
  QMenu* settings = menuBar()->addMenu("設定(&S)");
  for (int id : {cmd::kDeviceSettings, cmd::kGraphAttributes, cmd::kTariff}) settings->addAction(action(id));
  QMenu* data = menuBar()->addMenu("計測データ(&M)");
  for (int id : {cmd::kCollect, cmd::kReadFile, cmd::kRawExport}) data->addAction(action(id));
  data->addSeparator();
  data->addAction(action(cmd::kPastData));
  data->addSeparator();
  data->addAction(action(cmd::kVctChange));
  QMenu* view = menuBar()->addMenu("表示(&V)");
  view->addAction(action(cmd::kOverview));
  for (int id : {cmd::kSheet, cmd::kGraph, cmd::kReport, cmd::kReportEntry, cmd::kAnalysis})
    view->addAction(action(id));
  view->addSeparator();
  view->addAction(action(cmd::kRefresh));
  view->addSeparator();
  view->addAction(action(cmd::kToolBar));
  view->addAction(action(cmd::kStatusBar));
  QMenu* help = menuBar()->addMenu("このソフトについて(&H)");
  help->addAction(action(cmd::kAbout));
  // The rules are looked at whenever a menu opens, as the platform's idle update would.
  for (QMenu* menu : {file, settings, data, view, help}) {
    // Enable and check states are set just before a menu appears, so they follow any data loaded
    // since it was last shown.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
  }
}

void CMainFrame::buildToolBars() {
  toolBar_ = addToolBar("ツール バー");
  toolBar_->setObjectName("toolBar128");
  toolBar_->setIconSize(QSize(32, 32));
  // Both bars stay where they are: a bar dragged away or closed from a context menu could
  // not be brought back.
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  // QMainWindow's own context menu lists the bars with checks that hide them; preventing it
  // removes that route for the whole window.
  setContextMenuPolicy(Qt::PreventContextMenu);
  // A zero in the order stands for a separator, never a command ID.
  const int order[] = {cmd::kCsvExport,
                       cmd::kPrint,
                       0,
                       cmd::kDeviceSettings,
                       0,
                       cmd::kCollect,
                       cmd::kPastData,
                       0,
                       cmd::kOverview,
                       cmd::kSheet,
                       cmd::kGraph,
                       0,
                       cmd::kReport,
                       cmd::kReportEntry,
                       cmd::kAnalysis,
                       0,
                       cmd::kAbout};
  for (int id : order) {
    if (id == 0) {
      toolBar_->addSeparator();
    } else {
      toolBar_->addAction(action(id));
    }
  }
  connect(action(cmd::kToolBar), &QAction::toggled, toolBar_, &QWidget::setVisible);

  addToolBarBreak();
  dialogBar_ = addToolBar("ダイアログ バー");
  dialogBar_->setObjectName("dialogBar128");
  dialogBar_->setMovable(false);
  dialogBar_->setFloatable(false);
  periodBar_ = new PeriodBar(dialogBar_);
  dialogBar_->addWidget(periodBar_);

  connect(periodBar_, &PeriodBar::kindChosen, this, [this] { onKindChanged(); });
  // While the date selector offers the overview's months, a chosen date is a month for the
  // overview and never reaches the document. overview() is null if the overview was never made.
  connect(periodBar_, &PeriodBar::dateChosen, this, [this] {
    if (overviewSelectors_) {
      if (overview()) overview()->load(periodBar_->date());
      return;
    }
    ApplySelection(true, true);
  });
  connect(periodBar_, &PeriodBar::keyInRequested, this, &CMainFrame::onKeyIn);
  // The index is stored in the document's display settings before ApplySelection, which is told to
  // rescale demand only, so the user's energy scale survives.
  connect(periodBar_, &PeriodBar::energyScaleChosen, this, [this](int index) {
    doc_.display().energyScale = index;
    ApplySelection(true, false);
  });
}

void CMainFrame::buildStatusBar() {
  // The idle text is a normal widget: a menu prompt covers it and it shows again when the
  // prompt is gone.
  statusBar()->setAccessibleName("ステータス バー");
  auto* idle = new QLabel("レディ", this);
  idle->setObjectName("idleText");
  statusBar()->addWidget(idle, 1);
  new LockKeyPanes(*statusBar());
  connect(action(cmd::kStatusBar), &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::updateTitle() { setWindowTitle(app_.location.isOwn() ? kTitle : kViewModeTitle); }

namespace {

// The primary screen's area comes first, then every screen's, so the primary appears twice;
// applyPlacement centres on front(). With no screens the list is empty.
QList<QRect> availableAreas() {
  QList<QRect> screens;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  return screens;
}

// These are the distances from the client rectangle out to the frame on each side. Example:
// geometry at (10,40) sized 800x600 inside a frame at (5,10) sized 810x635 gives left 5, top 30,
// right 5 and bottom 5. Before the window manager frames the window, both rectangles match and the
// margins are null.
QMargins frameMarginsOf(const QWidget& window) {
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

}  // namespace

void CMainFrame::applyPlacement(const CAppSettings& settings) {
  const QList<QRect> screens = availableAreas();
  // A first start (or a placement from another installation) opens at the usual size in the
  // middle of the main screen.
  QRect wanted(QPoint(0, 0), kFirstSize);
  // Example: an available area at (0,0) sized 1920x1040 has centre (959,519). The 1024x720
  // rectangle, whose own centre is (511,359), moves to (448,160).
  if (!screens.isEmpty()) wanted.moveCenter(screens.front().center());
  const WindowPlacement& p = settings.windowPlacement;
  // The stored right and bottom lie one past the last pixel (CPelnorDoc::close adds 1), so right
  // minus left is the width. A right edge of 1123 with left 100 is stored as 1124, giving a width
  // of 1024.
  if (settings.installationChanged == 0 && settings.placementValid != 0 && p.right > p.left &&
      p.bottom > p.top)
    wanted = QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
  // Before the first mapping the margins are usually null, so this fit ignores the frame;
  // fitAgainWithTheFrame repeats it once they are known.
  setGeometry(fitIntoScreens(wanted, screens, frameMarginsOf(*this)));
  // Reset so that the fit with the frame runs again after this placement.
  frameFitted_ = false;
}

void CMainFrame::fitAgainWithTheFrame() {
  // Runs once per placement. A maximised or full-screen window is left as the window manager sized
  // it.
  if (frameFitted_ || !isVisible() || isMaximized() || isFullScreen()) return;
  const QMargins frame = frameMarginsOf(*this);
  // frameFitted_ stays false here, so a later call can still do the fit once the frame exists.
  if (frame.isNull()) return;  // not framed yet, or never (no window manager)
  frameFitted_ = true;
  const QRect fitted = fitIntoScreens(geometry(), availableAreas(), frame);
  // Geometry is set only when the fit moved or shrank it, which avoids a needless move.
  if (fitted != geometry()) setGeometry(fitted);
}

}  // namespace pelnor
