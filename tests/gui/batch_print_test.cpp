// "月次報告書を一括印刷": the chosen devices' reports into one PDF or on the printer, in ID
// order, and a cancel from the progress bar that leaves no half-written file.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <functional>
#include <set>

#include "gui_fixture.h"
#include "modal_driver.h"
#include "support/customers_root.h"
#include "support/file_fixtures.h"
#include "support/pdf_text.h"
#include "ui/batch_report_print.h"

namespace pelnor {
namespace {

using namespace test;

enum class Target { Pdf, Printer };

// Presses the progress dialog's cancel once it shows the first device done. The dialog is
// caught when it is shown (at 0 or 1 done, never later) and its bar watched from then on; the
// press is queued, so it lands in the events the printing lets through right after that value,
// however fast the devices are painted.
class CancelAtFirstDeviceDone : public QObject {
 public:
  explicit CancelAtFirstDeviceDone(std::function<void(QProgressDialog*)> beforeCancel)
      : beforeCancel_(std::move(beforeCancel)) {
    qApp->installEventFilter(this);
  }
  ~CancelAtFirstDeviceDone() override { qApp->removeEventFilter(this); }

  int cancelledAt = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* progress = qobject_cast<QProgressDialog*>(watched);
    if (event->type() != QEvent::Show || !progress || watched_ == progress) return false;
    watched_ = progress;
    auto* bar = progress->findChild<QProgressBar*>();
    if (!bar) return false;
    QObject::connect(bar, &QProgressBar::valueChanged, this, [this, progress](int done) {
      if (done == 1) cancelLater(progress);
    });
    if (progress->value() == 1) cancelLater(progress);
    return false;
  }

 private:
  void cancelLater(QProgressDialog* progress) {
    QMetaObject::invokeMethod(
        this,
        [this, progress] {
          if (cancelledAt >= 0) return;
          beforeCancel_(progress);
          cancelledAt = progress->value();
          progress->cancel();
        },
        Qt::QueuedConnection);
  }

  std::function<void(QProgressDialog*)> beforeCancel_;
  QProgressDialog* watched_ = nullptr;
};

class BatchPrintTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeCustomersRoot(dir.path()));
    app.registry.load(app.location.root(), app.storage);
    open();
    frame->showPastData(12, DateTime::fromFields(2024, 4, 1), 1);
    pdf = dir / "out" / "報告書.pdf";
    std::filesystem::create_directories(pdf.parent_path());
  }

  // Answers the choice of target and the dialog that follows it.
  void chooseTarget(ModalDriver& driver, Target target) {
    driver.then([target](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return false;
      EXPECT_EQ(box->windowTitle(), kBatchPrintTitle);
      box->findChild<QPushButton*>(target == Target::Pdf ? "toPdf" : "toPrinter")->click();
      return true;
    });
    if (target == Target::Printer) {
      frame->printer().setOutputFormat(QPrinter::PdfFormat);
      frame->printer().setOutputFileName(QString::fromStdString(pdf.string()));
      driver.then([](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog) return false;
        dialog->accept();
        return true;
      });
      return;
    }
    driver.then([this](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return false;
      EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("月次報告書_2024年04月.pdf"))
          << dialog->selectedFiles().value(0).toStdString();
      // Typed into the name field as a user does: selectFile() leaves a focused field as it is.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(pdf.string()));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept, as its button calls it
      return true;
    });
  }

  std::set<std::string> filesBesidePdf() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pdf.parent_path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::filesystem::path pdf;
};

TEST_F(BatchPrintTest, TheChosenDevicesReportsComeInIdOrderAndTheWindowStaysAsItWas) {
  for (Target target : {Target::Pdf, Target::Printer}) {
    SCOPED_TRACE(target == Target::Pdf ? "PDF" : "printer");
    std::filesystem::remove(pdf);
    const QString shown = frame->periodBar().dateSelector().currentText();
    ModalDriver driver;
    chooseTarget(driver, target);
    printReportsInBatch(frame.get(), app, {300, 100, 555}, DateTime::fromFields(2024, 4, 17));
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(pdfPages(pdf), 2) << "an unregistered device is left out";
    const std::vector<std::string> pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("甲工業"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("丙学校"), std::string::npos) << pages[1];
    EXPECT_EQ(filesBesidePdf(), std::set<std::string>{pdf.filename().string()});
    EXPECT_EQ(app.history.device.deviceId, 12);
    EXPECT_EQ(app.history.months.size(), 1u);
    EXPECT_EQ(frame->periodBar().dateSelector().currentText(), shown);
  }
}

TEST_F(BatchPrintTest, ACancelAfterTheFirstDeviceLeavesNoFileAndTheOldOneAsItWas) {
  for (Target target : {Target::Pdf, Target::Printer}) {
    SCOPED_TRACE(target == Target::Pdf ? "PDF" : "printer");
    std::filesystem::remove(pdf);
    ModalDriver driver;
    chooseTarget(driver, target);
    CancelAtFirstDeviceDone canceller([&](QProgressDialog* progress) {
      EXPECT_EQ(progress->windowTitle(), kBatchPrintTitle);
      // Another program writes the file meanwhile: a PDF run never touches it.
      if (target == Target::Pdf) writeFile(pdf, "old");
    });
    printReportsInBatch(frame.get(), app, {100, 200, 300}, DateTime::fromFields(2024, 4, 1));
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(canceller.cancelledAt, 1);
    if (target == Target::Pdf) {
      EXPECT_EQ(readFile(pdf), "old");
      EXPECT_EQ(filesBesidePdf(), std::set<std::string>{pdf.filename().string()}) << "no temporary left";
    } else {
      EXPECT_TRUE(filesBesidePdf().empty()) << "the printer's file removed";
    }
  }
}

}  // namespace
}  // namespace pelnor
