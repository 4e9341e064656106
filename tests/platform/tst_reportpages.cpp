#include "support/testmain.h"

#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// A receiving note of many lines, as its printed form's fetch fills it.
void fillNote(Report &r, int lines)
{
    for (int i = 1; i <= lines; ++i) {
        r.append();
        // Codes longer than their columns are wide.
        r.setFieldText(QStringLiteral("Goods_BarCode"),
                       QStringLiteral("6901234%1").arg(i, 13, 10, QLatin1Char('0')));
        r.setFieldText(QStringLiteral("Goods_No"),
                       QStringLiteral("E-2024-%1").arg(i, 5, 10, QLatin1Char('0')));
        r.setFieldText(QStringLiteral("Goods_Name"), QStringLiteral("货品%1").arg(i));
        r.setFieldText(QStringLiteral("Goods_Spec"), QStringLiteral("规格"));
        r.setFieldText(QStringLiteral("Goods_Unit"), QStringLiteral("个"));
        r.setFieldFloat(QStringLiteral("ReceivingNoteB_Qty"), 2);
        r.setFieldFloat(QStringLiteral("ReceivingNoteB_Discount"), 100);
        r.setFieldFloat(QStringLiteral("ReceivingNoteB_DPrice"), 2.25);
        r.setFieldFloat(QStringLiteral("ReceivingNoteB_Amount"), 4.5);
        r.setFieldText(QStringLiteral("TxtCompanyCN"), QStringLiteral("示例贸易有限公司"));
        r.setFieldText(QStringLiteral("ReceivingNoteA_No"), QStringLiteral("RN-202403010001"));
        r.setFieldText(QStringLiteral("Supplier_Name"), QStringLiteral("华东供应商"));
        r.post();
    }
}

// Ink of a page, the page found as the white sheet in the image, in blocks of a coarse grid:
// what was drawn where, whatever rasteriser drew it.
QList<bool> inkBlocks(const QImage &shot, int columns, int rows)
{
    QImage image = shot.convertToFormat(QImage::Format_RGB32);
    // The sheet: white on the preview's grey, found along its margins, which hold no ink.
    const auto white = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.pixel(x, y) == qRgb(255, 255, 255);
    };
    int left = 0;
    while (left < image.width() && !white(left, image.height() / 2)) {
        ++left;
    }
    int top = image.height() / 2;
    while (white(left + 3, top - 1)) {
        --top;
    }
    int bottom = image.height() / 2;
    while (white(left + 3, bottom + 1)) {
        ++bottom;
    }
    int right = left;
    while (white(right + 1, top + 3)) {
        ++right;
    }
    const QRect sheet(QPoint(left, top), QPoint(right, bottom));
    image = image.copy(sheet).scaled(columns * 8, rows * 8, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    QList<bool> blocks;
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            bool ink = false;
            for (int y = by * 8; y < by * 8 + 8 && !ink; ++y) {
                for (int x = bx * 8; x < bx * 8 + 8 && !ink; ++x) {
                    ink = qGray(image.pixel(x, y)) < 200;
                }
            }
            blocks.append(ink);
        }
    }
    return blocks;
}

} // namespace

// The preview draws every page as the printer does: page N of the preview shows what page N
// of the PDF shows.
class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void previewPagesMatchThePrintedPages()
    {
        Report r;
        QVERIFY(r.loadFromFile(QDir(QStringLiteral(NORLO_PROGRAM_DIR))
                                   .filePath(QStringLiteral("Report/R002_ReceivingNoteB.grf"))));
        connect(&r, &Report::FetchRecord, &r, [&r] { fillNote(r, 999); });
        r.run(Report::Output::Preview);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
        QVERIFY(r.exportPdf(pdf));

        QPrinter printer(QPrinter::HighResolution);
        Renderer::setUp(r.reportTemplate().page, printer);
        QPrintPreviewWidget preview(&printer);
        connect(&preview, &QPrintPreviewWidget::paintRequested, &r,
                [&r](QPrinter *target) { Renderer(r).render(target); });
        preview.setViewMode(QPrintPreviewWidget::SinglePageView);
        preview.resize(700, 980);
        preview.show();
        preview.updatePreview();
        QTRY_VERIFY(preview.pageCount() > 20);
        const int count = preview.pageCount();

        for (const int page : {1, 2, 12, count}) {
            preview.setCurrentPage(page);
            preview.fitInView();
            QCoreApplication::processEvents();
            const QImage shown = preview.grab().toImage();

            QProcess raster;
            const QString png = dir.filePath(QStringLiteral("page"));
            raster.start(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                          QStringLiteral("-singlefile"), QStringLiteral("-f"),
                          QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                          png});
            QVERIFY(raster.waitForFinished(60000));
            const QImage printed(png + QStringLiteral(".png"));
            QVERIFY(!printed.isNull());

            constexpr int Columns = 42;
            constexpr int Rows = 60;
            const QList<bool> a = inkBlocks(shown, Columns, Rows);
            const QList<bool> b = inkBlocks(printed, Columns, Rows);
            int differ = 0;
            for (int i = 0; i < a.size(); ++i) {
                differ += a.at(i) != b.at(i);
            }
            // The two rasterisers shade thin lines and small glyphs apart (some 2 to 6 in 100
            // blocks); a page without its titles, lines or columns differs in 15 and more.
            QVERIFY2(differ <= a.size() / 12,
                     qPrintable(QStringLiteral("page %1: %2 of %3 blocks differ")
                                    .arg(page)
                                    .arg(differ)
                                    .arg(a.size())));
        }
    }
};

NORLO_TEST(TestReportPages)
#include "tst_reportpages.moc"
