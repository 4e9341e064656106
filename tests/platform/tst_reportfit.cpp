#include "support/testmain.h"

#include "platform/messages.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// The longest text a box of the program takes (the remarks); the book's text columns carry no
// length of their own, so this stands for their full length.
constexpr int LongestText = 100;

// The book's columns and their declared types, read from the schema's table definitions.
QHash<QString, QString> schemaColumns()
{
    QHash<QString, QString> columns;
    static const QRegularExpression line(
        QStringLiteral("^\\s+(\\w+)\\s+(\\{\\w+\\}|[A-Za-z]+(?: PRECISION)?(?:\\(\\d+\\))?)"),
        QRegularExpression::MultilineOption);
    const QDir dir(QStringLiteral(NORLO_SOURCE_DIR "/book/schema"));
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString sql = QString::fromUtf8(file.readAll());
        for (auto it = line.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            columns.insert(m.captured(1).toLower(), m.captured(2).toUpper());
        }
    }
    return columns;
}

// A text of `length` characters: Chinese with digits among them (`ascii`: digits only, as a
// telephone, account or tax number), ending in a mark so that a cut end shows.
QString fullText(int length, bool ascii)
{
    static const QString hanzi = QStringLiteral("华东贸易有限公司开户银行帐号联系地址备注说明");
    QString text;
    for (int i = 0; i < length - 1; ++i) {
        text += ascii || i % 4 == 3 ? QChar(u'0' + (i % 10)) : hanzi.at(i % hanzi.size());
    }
    return text + u'Z';
}

// A value of the field's full stored length: text columns their longest, numbers the widest
// the columns hold, dates with their time.
QVariant fullValue(const QString &field, FieldType type, const QHash<QString, QString> &schema,
                   bool ascii)
{
    const QString sqlType = schema.value(field.toLower());
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    if (const auto m = sized.match(sqlType); m.hasMatch()) {
        return fullText(m.captured(1).toInt(), ascii);
    }
    if (sqlType == QLatin1String("SMALLINT")) {
        return 32767;
    }
    if (sqlType.startsWith(QLatin1String("INT")) || sqlType == QLatin1String("BIGINT")) {
        return 2147483647;
    }
    if (sqlType.startsWith(QLatin1String("DOUBLE")) ||
        sqlType.startsWith(QLatin1String("NUMERIC")) || sqlType == QLatin1String("REAL")) {
        return 123456789.99;
    }
    if (sqlType.contains(QLatin1String("DATE"), Qt::CaseInsensitive)) {
        return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    }
    switch (type) {
    case FieldType::Integer:
        return 2147483647;
    case FieldType::Float:
        return 123456789.99;
    case FieldType::Boolean:
        return true;
    case FieldType::DateTime:
        return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    case FieldType::Text:
        break;
    }
    return fullText(LongestText, ascii);
}

QString joined(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar::LineSeparator);
    return text;
}

} // namespace

// Every shipped list and form template prints its values whole: filled with values of each
// column's full stored length, every text on its pages is laid out whole inside its box (the
// renderer's account of each text, and the ink of a page where that account says it is).
class TestReportFit : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Renders the template with records of full-length values (and the supplier list's
    // own from the report of the fault); the texts laid out, and the PDF.
    QList<LaidOutText> render(const QString &path, const QString &pdf)
    {
        static const QHash<QString, QString> schema = schemaColumns();
        Report r;
        if (!r.loadFromFile(path)) {
            return {};
        }
        connect(&r, &Report::FetchRecord, &r, [&r] {
            for (const bool ascii : {false, true}) {
                r.append();
                for (int f = 0; f < r.fieldCount(); ++f) {
                    r.setFieldValue(f, fullValue(r.fieldName(f), r.fieldType(f), schema, ascii));
                }
                r.post();
            }
        });
        return printed(r, pdf);
    }

    // Prints the report to a PDF; the texts laid out on its pages (none when it failed).
    static QList<LaidOutText> printed(Report &r, const QString &pdf)
    {
        r.run(Report::Output::Export);
        QList<LaidOutText> log;
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        Renderer::setUp(r.reportTemplate().page, writer);
        Renderer renderer(r);
        renderer.setLog(&log);
        if (!renderer.render(&writer)) {
            return {};
        }
        return log;
    }

private slots:
    void everyTemplatePrintsItsValuesWhole_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(NORLO_PROGRAM_DIR "/Report"));
        const QStringList names = dir.entryList({QStringLiteral("*.grf")}, QDir::Files);
        QVERIFY(names.size() > 30);
        for (const QString &name : names) {
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
        }
    }

    void everyTemplatePrintsItsValuesWhole()
    {
        QFETCH(QString, path);
        const QString pdf = m_dir.filePath(QFileInfo(path).completeBaseName() + ".pdf");
        const QList<LaidOutText> log = render(path, pdf);
        QVERIFY(!log.isEmpty());
        const ReportTemplate t = ReportTemplate::load(path);
        for (const LaidOutText &text : log) {
            const QString where = QStringLiteral("%1 on page %2: \"%3\" as %4")
                                      .arg(text.name)
                                      .arg(text.page)
                                      .arg(text.text, text.lines.join(u'|'));
            QVERIFY2(!text.cut, qPrintable(where));
            QVERIFY2(joined(text.lines.join(QString())) == joined(text.text), qPrintable(where));
            QVERIFY2(text.box.adjusted(-0.75, -0.75, 0.75, 0.75).contains(text.bounds),
                     qPrintable(where));
        }
        // Each shown column prints both records' values.
        for (const Column &c : t.grid.columns) {
            if (!c.visible || c.field.isEmpty() || t.fieldIndex(c.field) < 0) {
                continue;
            }
            const auto shown = std::count_if(log.begin(), log.end(), [&](const LaidOutText &l) {
                return l.name == c.cellName() && !l.text.isEmpty();
            });
            QVERIFY2(shown >= 2, qPrintable(c.cellName()));
        }
    }

    // The fault as reported: the supplier list cut 手机号码 13600136000 to "136001" and 纳税号
    // 441900222333444 to "4419002". On the page drawn, the ink of each cell of the first page lies
    // where the renderer says its text went, inside the cell.
    void theSupplierListShowsWholeNumbersOnItsPage()
    {
        Report r;
        QVERIFY(r.loadFromFile(QStringLiteral(NORLO_PROGRAM_DIR "/Report/R001_Supplier.grf")));
        connect(&r, &Report::FetchRecord, &r, [&r] {
            for (int i = 0; i < 3; ++i) {
                r.append();
                r.setFieldValue(r.fieldIndex(QStringLiteral("Supplier_ID")), i + 1);
                r.setFieldText(QStringLiteral("Supplier_NO"), QStringLiteral("S%1").arg(i + 1));
                r.setFieldText(QStringLiteral("Supplier_Name"), QStringLiteral("东莞五金供应商"));
                r.setFieldText(QStringLiteral("Supplier_Mobile"), QStringLiteral("13600136000"));
                r.setFieldText(QStringLiteral("Supplier_TaxNo"), QStringLiteral("441900222333444"));
                r.setFieldText(QStringLiteral("Supplier_Account"),
                               QStringLiteral("6222021234567890123"));
                r.setFieldText(QStringLiteral("Supplier_Bank"),
                               QStringLiteral("中国工商银行东莞分行"));
                r.setFieldText(QStringLiteral("Supplier_Tel1"), QStringLiteral("0769-22334455"));
                r.setFieldText(QStringLiteral("Supplier_Mail"),
                               QStringLiteral("purchase@dongguan-hardware.com.cn"));
                r.setFieldText(
                    QStringLiteral("Supplier_Addr"),
                    QStringLiteral("广东省东莞市南城区鸿福路一百零八号国际商会大厦十二楼"));
                r.post();
            }
        });
        const QString pdf = m_dir.filePath(QStringLiteral("suppliers.pdf"));
        const QList<LaidOutText> log = printed(r, pdf);
        QVERIFY(!log.isEmpty());
        const auto linesOf = [&log](const QString &name) {
            for (const LaidOutText &l : std::as_const(log)) {
                if (l.name == name) {
                    return l.lines.join(QString());
                }
            }
            return QString();
        };
        QCOMPARE(linesOf(QStringLiteral("Supplier_Mobile")), QStringLiteral("13600136000"));
        QCOMPARE(linesOf(QStringLiteral("Supplier_TaxNo")), QStringLiteral("441900222333444"));
        QCOMPARE(linesOf(QStringLiteral("Supplier_Account")),
                 QStringLiteral("6222021234567890123"));

        // The page at 96 dpi, the templates' own pixels.
        QProcess raster;
        const QString png = m_dir.filePath(QStringLiteral("suppliers"));
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), pdf, png});
        QVERIFY(raster.waitForFinished(60000));
        const QImage page =
            QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        int cells = 0;
        for (const LaidOutText &l : std::as_const(log)) {
            if (l.page != 1 || !l.name.startsWith(QLatin1String("Supplier_"))) {
                continue;
            }
            ++cells;
            QVERIFY2(!l.cut, qPrintable(l.name));
            // Inside the cell (its lines left out), ink only where the text was laid out.
            const QRect inside = l.box.adjusted(-1, 2, 1, -2).toAlignedRect();
            const QRectF text = l.bounds.adjusted(-1.5, -1.5, 1.5, 1.5);
            int ink = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (qGray(page.pixel(x, y)) < 128) {
                        ++ink;
                        QVERIFY2(text.contains(QPointF(x + 0.5, y + 0.5)),
                                 qPrintable(QStringLiteral("%1: ink at %2,%3 outside %4")
                                                .arg(l.name)
                                                .arg(x)
                                                .arg(y)
                                                .arg(l.text)));
                    }
                }
            }
            QVERIFY2(ink > 0, qPrintable(l.name + QStringLiteral(": no ink")));
        }
        QVERIFY(cells >= 3 * 9);
    }

    // What fits nowhere is not cut silently: a text longer than its row can hold on a page, even
    // at the smallest size, is printed cut and the user is told.
    void aTextThatFitsNowhereIsToldOf()
    {
        msg::seam::takeShown();
        ReportTemplate t = ReportTemplate::fromColumns({{"Remark", "备注", 20}}, {});
        Box remark;
        remark.name = QStringLiteral("Remark");
        remark.kind = BoxKind::Field;
        remark.source = QStringLiteral("Remark");
        remark.rect = QRectF(0, 0, 30, 10);
        t.reportHeader.boxes.append(remark);
        t.reportHeader.height = 10;
        Report r;
        r.setReportTemplate(t);
        connect(&r, &Report::FetchRecord, &r, [&r] {
            r.append();
            r.setFieldText(QStringLiteral("Remark"), fullText(20000, false));
            r.post();
        });
        QVERIFY(r.exportPdf(m_dir.filePath(QStringLiteral("cut.pdf"))));
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text,
                 QStringLiteral("提示：有 2 处文字太长，缩到最小的字也放不下它的格子，"
                                "打印出来不完整。"));
    }

    // A list laid out from a column list goes landscape when its columns are much wider than a
    // portrait page; a narrow one stays portrait.
    void aWideListIsLaidOutLandscape()
    {
        QList<ReportTemplate::ColumnSpec> columns;
        for (int i = 0; i < 12; ++i) {
            columns.append({QStringLiteral("F%1").arg(i), QStringLiteral("列%1").arg(i), 90});
        }
        QVERIFY(ReportTemplate::fromColumns(columns, QStringLiteral("宽")).page.landscape);
        QVERIFY(
            !ReportTemplate::fromColumns(columns.mid(0, 6), QStringLiteral("窄")).page.landscape);
    }
};

NORLO_TEST(TestReportFit)
#include "tst_reportfit.moc"
