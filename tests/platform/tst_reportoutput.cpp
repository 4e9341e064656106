/*
 * Runs stock-movement and small hand-made reports through PDF, Excel, preview and print, then
 * judges the files and dialogs that come out. Each test builds its own Report and connects a
 * FetchRecord handler, which supplies the rows once an output call or run() asks for them. Those
 * calls open dialogs while they run, so the handler that fills in or refuses a dialog has to be
 * registered before the call it serves. The message and desktop-opener seams, the fetch counter
 * and the temporary directory outlive a single test: init() resets the first three, while files
 * stay behind under names that differ from test to test.
 */
#include "support/testmain.h"

#include "platform/files.h"

#include "reportfixture.h"

#include "platform/messages.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

// Preview, print, PDF and Excel of the stock-movement fixture: what a user gets on paper and in
// the files, read back with pdftotext and unzip.
class TestReportOutput : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file written by one test is still there in the next.
    // A new test needs a file name of its own, or an export may run into the question about
    // replacing a file.
    QTemporaryDir m_dir;
    // Counts only the fetches of reports wired by setUp(Report &); tests that connect their own
    // FetchRecord handler leave it at zero.
    int m_fetches = 0;

    // The report as a window sets it up: rows on FetchRecord, the company and the date range on
    // BeforePostRecord.
    void setUp(Report &r)
    {
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        // The report is both sender and context, so the connection ends with it and the captured
        // reference cannot outlive it. Wiring the same report twice would connect a second handler
        // and fetch the fixture's rows twice.
        connect(&r, &Report::FetchRecord, &r, [this, &r] {
            ++m_fetches;
            reportfixture::fill(r);
        });
        connect(&r, &Report::BeforePostRecord, &r, [&r] {
            r.setFieldText(QStringLiteral("TxtCompanyCN"), QStringLiteral("示例贸易有限公司"));
            r.setFieldText(QStringLiteral("TxtCompanyTel"), QStringLiteral("0571-88886666"));
            r.setFieldDate(QStringLiteral("FristDate"), QDate(2024, 3, 1));
            r.setFieldDate(QStringLiteral("LastDate"), QDate(2024, 3, 31));
        });
    }

private slots:
    // Qt Test calls this before each test function. The opener has to go because one test installs
    // a lambda that refers to its own local string, which is gone once that test returns. Messages
    // left over are taken out so that a test counting them sees only its own.
    void init()
    {
        m_fetches = 0;
        files::seam::setDesktopOpener(nullptr);
        msg::seam::takeShown();
    }

    void pdfRepeatsTitlesAndCarriesSumsAcrossPages()
    {
        Report r;
        setUp(r);
        const QString pdf = m_dir.filePath(QStringLiteral("movement.pdf"));
        QVERIFY(r.exportPdf(pdf));
        QCOMPARE(m_fetches, 1);
        const QStringList pages = reportfixture::pdfPages(pdf);
        // Three pages give a first, a middle and a last one, so the repeated titles are tested
        // away from both ends; pages.at(1) further down relies on this too.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // The index starts at zero and the printed number at one: in a report of three pages,
        // index 1 must read 第2页共3页. The total has to be right on page one already, before the
        // later pages are drawn.
        for (int i = 0; i < pages.size(); ++i) {
            const QString &page = pages.at(i);
            for (const char *title :
                 {"货品编号", "货品名称", "日期", "单号", "数量", "金额", "审核"}) {
                QVERIFY2(page.contains(QString::fromUtf8(title)),
                         qPrintable(QStringLiteral("page %1 lacks %2").arg(i + 1).arg(title)));
            }
            // pdftotext drops the blanks between Chinese characters and digits.
            QVERIFY(QString(page).remove(u' ').contains(
                QStringLiteral("第%1页共%2页").arg(i + 1).arg(pages.size())));
        }
        // Sums and rows are looked for in the joined text, since the page they land on depends on
        // where the breaks fall.
        const QString all = pages.join(QLatin1Char('\n'));
        // Company and date range from BeforePostRecord, on the first page only.
        QVERIFY(pages.first().contains(QStringLiteral("示例贸易有限公司")));
        QVERIFY(pages.first().contains(QStringLiteral("电话：0571-88886666")));
        QVERIFY(pages.first().contains(QStringLiteral("日期：2024-03-01 至 2024-03-31")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("示例贸易有限公司")));
        // Every group's sums over all its rows, wherever its page breaks fall.
        for (const char *sum : {"2050.00", "2870.00", "3690.00", "8610.00"}) {
            // The last figure is the total of the three before it: 2050 + 2870 + 3690 = 8610.
            // Searching for 8610.00 does not match the 8,610.00 of the closing line, so the total
            // must also be printed somewhere without a thousands separator.
            QVERIFY2(all.contains(QString::fromUtf8(sum)), sum);
        }
        QVERIFY(all.contains(QStringLiteral("货品：G003 期初：0.00")));
        QVERIFY(pages.last().contains(QStringLiteral("合计金额 8,610.00")));
        // The exact count catches a row lost at a page break as well as one printed on both sides
        // of it.
        QCOMPARE(all.count(QStringLiteral("RN-202403010040")), 3);
        // This day lies after the 2024-03-31 that ends the range in the heading, so the heading
        // cannot satisfy the check.
        QVERIFY(all.contains(QStringLiteral("2024-04-10"))); // dates in the column's format

        // The CJK font travels inside the file.
        QProcess fonts;
        // If pdffonts cannot be started, the list stays empty and the match below fails, so the
        // result of the wait needs no check of its own. The dot in the pattern does not cross a
        // line end, which ties the "yes" to the line of the Droid font.
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        fonts.waitForFinished();
        const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(list.contains(QRegularExpression(QStringLiteral("Droid\\S*\\s.*\\syes\\s"))),
                 qPrintable(list));
    }

    void xlsxHoldsNumbersAsNumbersAndDatesAsDates()
    {
        Report r;
        setUp(r);
        QString opened;
        // Stands in for the desktop and records the path it is handed. Returning true reports the
        // file as opened; the test of the first export returns false to get the message about a
        // failed opening.
        files::seam::setDesktopOpener([&opened](const QString &path) {
            opened = path;
            return true;
        });
        // Given without a suffix on purpose, so that the path handed to the opener shows whether
        // .xlsx was added.
        const QString file = m_dir.filePath(QStringLiteral("movement"));
        // C_OpenFile is left as the dialog presents it, and the check of the opened path needs it
        // to be on. A check that fails in here returns from the lambda only, not from the test.
        msg::seam::onNextDialog([&file](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F_ReportExport"));
            d->findChild<QLineEdit *>(QStringLiteral("T_FileName"))->setText(file);
            d->findChild<QCheckBox *>(QStringLiteral("C_GroupRows"))->setChecked(true);
            QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("CMD_OK")), Qt::LeftButton);
        });
        QVERIFY(r.exportExcel());
        QCOMPARE(m_fetches, 1);
        QCOMPARE(opened, file + QStringLiteral(".xlsx")); // the suffix added, then opened
        const QString sheet =
            reportfixture::zipMember(opened, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet.isEmpty());
        // Row 1: titles; row 2: the first group's header; row 3: the first record.
        QVERIFY(sheet.contains(QStringLiteral("<t>货品编号</t>")));
        QVERIFY(sheet.contains(QStringLiteral("<t>货品：G001 期初：0.00</t>")));
        // Texts are expected in <t> elements, so a bare <v>1</v> shows that the quantity was
        // written as a number.
        const QRegularExpression qty(QStringLiteral("<c r=\"E3\"[^>]*><v>1</v></c>"));
        QVERIFY2(sheet.contains(qty), qPrintable(sheet.left(3000)));
        // The cell holds the plain value 2.5, not 2.50; the two decimals are left to the cell's
        // style, whose format ###0.00 is looked up in styles.xml below.
        const QRegularExpression amount(QStringLiteral("<c r=\"F3\" s=\"\\d+\"><v>2.5</v></c>"));
        QVERIFY(sheet.contains(amount));
        // 2024-03-02 is day 45353 of Excel's calendar, with a date style.
        QVERIFY(sheet.contains(
            QRegularExpression(QStringLiteral("<c r=\"C3\" s=\"\\d+\"><v>45353</v>"))));
        QVERIFY(sheet.contains(QStringLiteral("<t>RN-202403010001</t>")));
        // The group footer's sum as a number (row 2 + 40 records + 1).
        QVERIFY(
            sheet.contains(QRegularExpression(QStringLiteral("<c r=\"F43\"[^>]*><v>2050</v>"))));
        const QString styles = reportfixture::zipMember(opened, QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd\"")));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"###0.00\"")));

        // Without the group rows, only the data rows follow the titles.
        msg::seam::onNextDialog([&file](QDialog *d) {
            // This time the suffix is already typed. The name must lead to the file of the first
            // export, which is why the question about replacing it comes up.
            d->findChild<QLineEdit *>(QStringLiteral("T_FileName"))->setText(file + ".xlsx");
            d->findChild<QCheckBox *>(QStringLiteral("C_OpenFile"))->setChecked(false);
            QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("CMD_OK")), Qt::LeftButton);
        });
        // Emptied because it still holds the path of the first export; the check that nothing was
        // opened would fail otherwise.
        opened.clear();
        // The answer is laid down beforehand, as the question is asked in the middle of
        // exportExcel().
        msg::seam::setNextAnswer(msg::Yes); // replace the file
        QVERIFY(r.exportExcel());
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示：文件已存在，要替换它吗?"));
        // Yes was the answer given, but No has to be the default button, so that a hasty Enter
        // does not overwrite a file.
        QCOMPARE(msg::seam::shown().last().defaultButton, msg::No);
        QVERIFY(opened.isEmpty());
        const QString plain =
            reportfixture::zipMember(file + ".xlsx", QStringLiteral("xl/worksheets/sheet1.xml"));
        // One title row and 120 records end at row 121. A row 122 would mean that a group header
        // or footer had slipped in, and 期初 is part of the group header's text.
        QVERIFY(plain.contains(QStringLiteral("<row r=\"121\"")));
        QVERIFY(!plain.contains(QStringLiteral("<row r=\"122\"")));
        QVERIFY(!plain.contains(QStringLiteral("期初")));
    }

    // The first export of a user without a documents folder: the file proposed lies in a
    // folder that exists and is named after the list; a file the desktop cannot open is said
    // so.
    void firstExportProposesAFolderThatExists()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // Points the process at an empty home directory, where no documents folder exists yet. The
        // environment belongs to the whole process, so the old value is kept for putting back.
        qputenv("HOME", home.path().toLocal8Bit());
        Report r;
        setUp(r);
        QWidget list;
        list.setWindowTitle(QStringLiteral("地区资料"));
        files::seam::setDesktopOpener([](const QString &) { return false; });
        QString proposed;
        // Reads the proposed name before clicking OK and leaves it unedited, so the export itself
        // proves that the proposal can be written to.
        msg::seam::onNextDialog([&proposed](QDialog *d) {
            proposed = d->findChild<QLineEdit *>(QStringLiteral("T_FileName"))->text();
            QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("CMD_OK")), Qt::LeftButton);
        });
        // The result is stored instead of checked on the spot: a failing QVERIFY returns at once
        // and would leave HOME and the opener changed for the tests that follow. The window passed
        // last supplies the proposed file name through its title. A file that cannot be opened
        // still counts as exported.
        const bool exported = r.exportExcel(QString(), true, true, &list);
        qputenv("HOME", oldHome);
        files::seam::reset();
        QVERIFY2(exported, qPrintable(msg::seam::lastText()));
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("地区资料.xlsx"));
        QVERIFY(QFileInfo::exists(proposed));
        QVERIFY2(
            msg::seam::lastText().startsWith(QStringLiteral("提示：文件已经导出，但没能打开它。")),
            qPrintable(msg::seam::lastText()));
        QVERIFY(msg::seam::lastText().endsWith(QDir::toNativeSeparators(proposed)));
    }

    void xlsxDialogRefusesBadInputAndCancelFetchesNothing()
    {
        Report r;
        setUp(r);
        msg::seam::onNextDialog([](QDialog *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("T_FileName"));
            name->clear();
            // An accepted QDialog hides itself, so being still visible afterwards means that the
            // input was refused.
            d->accept();
            QVERIFY(d->isVisible()); // stays open
            name->setText(QStringLiteral("/no/such/folder/x.xlsx"));
            d->accept();
            QVERIFY(d->isVisible());
            // Ends the dialog as a cancel does; exportExcel() must then return false without
            // having fetched a row, since the dialog comes before the fetch.
            d->reject();
        });
        QVERIFY(!r.exportExcel());
        QCOMPARE(m_fetches, 0);
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, QStringLiteral("提示：请输入导出的文件名!"));
        QCOMPARE(shown.at(1).text, QStringLiteral("提示：导出的文件夹不存在!"));
    }

    void previewFetchesAfreshAndShowsThePages()
    {
        Report r;
        setUp(r);
        int pages = 0;
        // The pages are counted while the dialog is up. If it is not a print preview, the lambda
        // returns early, the count stays zero and the check after the call fails as well.
        msg::seam::onNextDialog([&pages](QDialog *d) {
            QVERIFY(qobject_cast<QPrintPreviewDialog *>(d));
            pages = d->findChild<QPrintPreviewWidget *>()->pageCount();
        });
        r.printPreview();
        QCOMPARE(m_fetches, 1);
        QCOMPARE(r.output(), Report::Output::Preview);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // The second preview has nothing to look at; it is there for the fetch count, which must
        // rise to 2 because rows of an earlier run are not reused.
        msg::seam::onNextDialog([](QDialog *) {});
        r.printPreview();
        QCOMPARE(m_fetches, 2);
    }

    // The preview's page setup works: it shows the template's paper and margins, and the
    // pages follow what it changes.
    void pageSetupOfThePreviewTakesEffect()
    {
        Report r;
        setUp(r);
        // Fetches the rows without any dialog; the Renderer calls below then draw this one run
        // several times under different page settings.
        r.run(Report::Output::Preview);
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = m_dir.filePath(QStringLiteral("setup.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Renderer::setUp(r.reportTemplate().page, printer);
        // Holds the printer to the template before anything is changed, so the page counts that
        // follow start from the template's own margins.
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter),
                 r.reportTemplate().page.margins);
        // Changes the printer directly, as a page setup would, and renders again over the same
        // file; the page count is therefore that of the latest settings.
        const auto pagesWith = [&](const QMarginsF &margins, QPageLayout::Orientation turn) {
            printer.setPageOrientation(turn);
            printer.setPageMargins(margins, QPageLayout::Millimeter);
            Renderer(r).render(&printer);
            return reportfixture::pdfPages(pdf).size();
        };
        const qsizetype usual = pagesWith(r.reportTemplate().page.margins, QPageLayout::Portrait);
        // The margins run left, top, right, bottom: 90 mm above and 90 mm below take 180 mm off
        // the height, so fewer rows fit and more pages are needed. The next check goes back to the
        // template's margins, so that only the turned sheet can account for its extra pages.
        QVERIFY(pagesWith({15, 90, 15, 90}, QPageLayout::Portrait) > usual);
        QVERIFY(pagesWith(r.reportTemplate().page.margins, QPageLayout::Landscape) > usual);
    }

    // A page whose column shows more different texts than a column keeps laid out: each row
    // still prints its own text.
    void aPageOfManyDifferentTextsPrintsEachOnce()
    {
        // The large sheet and the tiny rows serve to get all the texts onto one page: 300 rows of
        // height 4 take 1200 units. The page count of 1 checked below guards this, because spread
        // over several pages the texts would no longer test one crowded page.
        PageSetup page;
        page.paper = QStringLiteral("A3");
        ReportTemplate t = ReportTemplate::fromColumns({{"T_NO", "单号", 200}}, {}, page);
        t.grid.rowHeight = 4;
        t.grid.font.size = 2;
        constexpr int Rows = 300;
        Report r;
        r.setReportTemplate(t);
        connect(&r, &Report::FetchRecord, &r, [&r] {
            for (int i = 1; i <= Rows; ++i) {
                r.append();
                // The letters on both sides make each text unique as a substring: N1X is not found
                // in N10X or N21X, whereas a bare 1 would be counted in both. The check for
                // exactly one occurrence depends on it.
                r.setFieldText(QStringLiteral("T_NO"), QStringLiteral("N%1X").arg(i));
                r.post();
            }
        });
        const QString pdf = m_dir.filePath(QStringLiteral("many.pdf"));
        QVERIFY(r.exportPdf(pdf));
        const QStringList pages = reportfixture::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString text = pages.first();
        for (int i = 1; i <= Rows; ++i) {
            const QString number = QStringLiteral("N%1X").arg(i);
            QVERIFY2(text.count(number) == 1, qPrintable(number));
        }
    }

    // An underlined grid font underlines every cell: a code or number as much as a name.
    void underlinedCellsKeepTheirLineInThePdf()
    {
        ReportTemplate t =
            ReportTemplate::fromColumns({{"T_NO", "单号", 200}, {"T_Name", "名称", 200}});
        t.grid.font.size = 14;
        t.grid.font.underline = true;
        t.grid.rowHeight = 30;
        Report r;
        r.setReportTemplate(t);
        connect(&r, &Report::FetchRecord, &r, [&r] {
            r.append();
            r.setFieldText(QStringLiteral("T_NO"), QStringLiteral("ABC123"));
            r.setFieldText(QStringLiteral("T_Name"), QStringLiteral("货品名称"));
            r.post();
        });
        const QString pdf = m_dir.filePath(QStringLiteral("underlined.pdf"));
        QVERIFY(r.exportPdf(pdf));
        // Where the cells' texts stand, in pixels at 96 dpi: the page rasterised at 96 dpi.
        QList<LaidOutText> log;
        {
            // Laid out a second time, into a file that is not read, because the log can be
            // attached only to a Renderer made here. It draws the rows that exportPdf() fetched,
            // so it has to come after that call. The bounds logged here are then looked up in the
            // picture of the first file, which requires both to use the same template and page
            // setup.
            QPdfWriter again(m_dir.filePath(QStringLiteral("again.pdf")));
            Renderer::setUp(t.page, again);
            Renderer renderer(r);
            renderer.setLog(&log);
            QVERIFY(renderer.render(&again));
        }
        QProcess raster;
        // The resolution has to equal that of the logged bounds, or the pixel positions would not
        // line up. With -singlefile the output is named page.png, without a page number.
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, m_dir.filePath(QStringLiteral("page"))});
        QVERIFY(raster.waitForFinished(120000));
        const QImage page(m_dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        for (const QString &text : {QStringLiteral("ABC123"), QStringLiteral("货品名称")}) {
            const auto cell = std::find_if(log.cbegin(), log.cend(),
                                           [&](const LaidOutText &l) { return l.text == text; });
            QVERIFY2(cell != log.cend(), qPrintable(text));
            // The line: one row of dark pixels under the letters, along nearly all of them.
            const QRect b = cell->bounds.toAlignedRect();
            // Longest unbroken stretch of dark pixels found in any one pixel row of the lower half
            // of the text's bounds.
            int longest = 0;
            // (Within the text's own height: the row's line runs below it.)
            for (int y = b.center().y(); y <= b.bottom() && y < page.height(); ++y) {
                int run = 0;
                for (int x = b.left(); x <= b.right() && x < page.width(); ++x) {
                    // A light pixel sets the run back to zero. The gaps between and inside letters
                    // keep their strokes short, while an underline runs on across the gaps.
                    run = qGray(page.pixel(x, y)) < 128 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            // Multiplied before it is divided, as 8 / 10 alone is 0 in integers: a text 55 pixels
            // wide needs a run of 44. The remaining fifth allows for bounds slightly wider than
            // the line.
            QVERIFY2(
                longest >= b.width() * 8 / 10,
                qPrintable(QStringLiteral("%1: %2 of %3").arg(text).arg(longest).arg(b.width())));
        }
    }

    void printAsksThePrintDialogFirst()
    {
        Report r;
        setUp(r);
        // A cancelled print dialog must stop print() before the rows are fetched, so the count of
        // 1 after the second call belongs to that call alone.
        msg::seam::onNextDialog([](QDialog *d) { d->reject(); });
        QVERIFY(!r.print());
        QCOMPARE(m_fetches, 0);

        const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
        msg::seam::onNextDialog([&pdf](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            QVERIFY(dialog);
            dialog->accept(); // takes the dialog's settings; then as if the user chose these
            // A file name ending in .pdf makes QPrinter write a PDF, so nothing goes to a real
            // printer.
            dialog->printer()->setOutputFileName(pdf);
            dialog->printer()->setPrintRange(QPrinter::PageRange);
            // Only the second page is asked for. It must still be numbered 2, by its place in the
            // report and not in the printout.
            dialog->printer()->setFromTo(2, 2);
        });
        QVERIFY(r.print());
        QCOMPARE(m_fetches, 1);
        const QStringList pages = reportfixture::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("货品编号")));
        QVERIFY(QString(pages.first()).remove(u' ').contains(QStringLiteral("第2页")));
    }

    void subReportPrintsInItsSlot()
    {
        ReportTemplate main = ReportTemplate::fromColumns(
            {{"Employee_Name", "姓名", 100, FieldType::Text, {}}}, QStringLiteral("员工档案"));
        Box before;
        before.text = QStringLiteral("家庭成员：");
        before.rect = QRectF(0, 0, 300, 20);
        Box slot;
        slot.kind = BoxKind::SubReport;
        slot.name = QStringLiteral("R001_Family");
        // The slot is 10 high and ends at 32, just above the box that starts at 34. Sixty rows
        // need far more, so the slot has to grow and push that box down.
        slot.rect = QRectF(20, 22, 400, 10);
        Box after;
        after.text = QStringLiteral("档案结束");
        after.rect = QRectF(0, 34, 300, 20);
        main.reportFooter = {56, true, {}, {before, slot, after}};
        Report r;
        r.setReportTemplate(main);
        connect(&r, &Report::FetchRecord, &r, [&r] {
            r.append();
            r.setFieldText(QStringLiteral("Employee_Name"), QStringLiteral("张三"));
            r.post();
        });
        Report family;
        family.setReportTemplate(
            ReportTemplate::fromColumns({{"Family_Name", "成员姓名", 100, FieldType::Text, {}},
                                         {"Family_Relation", "关系", 80, FieldType::Text, {}}}));
        // Connected before the main report is exported, since the rows of the sub-report are
        // fetched during that export.
        connect(&family, &Report::FetchRecord, &family, [&family] {
            for (int i = 0; i < 60; ++i) {
                family.append();
                family.setFieldText(QStringLiteral("Family_Name"), QStringLiteral("成员%1").arg(i));
                family.setFieldText(QStringLiteral("Family_Relation"), QStringLiteral("亲属"));
                family.post();
            }
        });
        // The name has to be that of the slot's box. The sub-report is passed by address and must
        // stay alive until the export is done.
        QVERIFY(r.attachSubReport(QStringLiteral("R001_Family"), &family));
        const QString pdf = m_dir.filePath(QStringLiteral("staff.pdf"));
        QVERIFY(r.exportPdf(pdf));
        const QStringList pages = reportfixture::pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        const QString all = pages.join(QLatin1Char('\n'));
        // Reading order across both pages: the text before the slot, the first and last family
        // rows, then the text after it. The second comparison fails if the closing box stays at
        // its designed position while the slot grows.
        QVERIFY(all.indexOf(QStringLiteral("家庭成员：")) < all.indexOf(QStringLiteral("成员0")));
        QVERIFY(all.indexOf(QStringLiteral("成员59")) < all.indexOf(QStringLiteral("档案结束")));
        // The sub-report's titles come again on its second page.
        QVERIFY(pages.at(1).contains(QStringLiteral("成员姓名")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// here, after the class.
NORLO_TEST(TestReportOutput)
#include "tst_reportoutput.moc"
