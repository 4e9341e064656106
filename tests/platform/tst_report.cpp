/*
 * Drives the report engine from template to formatted text: templates are loaded, saved and built
 * in code, records are posted, and values, sums, bands and cells are read back. The usual path is
 * to set a template, connect a FetchRecord handler that calls append(), sets fields and calls
 * post(), and then call run(), which fires the handler; bands are formatted on request afterwards.
 * Other tests go straight to the parts below, such as formatValue(), coerce() and RecordTable. The
 * tests share a temporary folder and one database connection.
 */
#include "support/testmain.h"

#include "reportfixture.h"
#include "support/memorydatabase.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace report;

class TestReport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Opening for writing truncates, so the data rows can reuse one file name. The file is flushed
    // and closed when f goes out of scope on return, before the caller loads it by the returned
    // path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    const MemoryDatabase m_database{QStringLiteral("tst_report")};

    QSqlDatabase database() const { return m_database.db(); }

private slots:
    void unreadableTemplateLoadsAsEmptyReport_data()
    {
        // The reason is compared as the beginning of the message only, so a row may leave out what
        // the message goes on to say.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << false << QStringLiteral("文件不存在。");
        QTest::newRow("empty") << QByteArray(" \n") << true << QStringLiteral("文件是空的。");
        QTest::newRow("not JSON") << QByteArray("\x01\x02GRF binary") << true
                                  << QStringLiteral("文件内容已损坏或不是报表模板");
        // The first 200 bytes of a good template end in the middle of the JSON, so this must give
        // the same reason as a file that never was JSON.
        QTest::newRow("cut short") << reportfixture::templateJson().left(200) << true
                                   << QStringLiteral("文件内容已损坏或不是报表模板");
        // This parses, and even has a list of fields, but it must still be refused: well-formed
        // JSON is not enough to make a template.
        QTest::newRow("other JSON") << QByteArray(R"({"fields": [{"name": "A"}]})") << true
                                    << QStringLiteral("文件不是本系统的报表模板。");
    }

    void unreadableTemplateLoadsAsEmptyReport()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, reason);
        const QString path = exists ? writeFile(QStringLiteral("bad.grf"), content)
                                    : m_dir.filePath(QStringLiteral("none.grf"));
        // A good template is loaded first so that the failing load has something to clear. If it
        // left the old template in place, isEmpty() below would be false and a window would print
        // with the wrong layout.
        Report r;
        QVERIFY(
            r.loadFromFile(writeFile(QStringLiteral("good.grf"), reportfixture::templateJson())));
        QString why;
        QVERIFY(!r.loadFromFile(path, &why));
        QVERIFY2(why.startsWith(reason), qPrintable(why));
        QVERIFY(r.reportTemplate().isEmpty());
        // The windows go on as usual: fields they set are simply not there.
        connect(&r, &Report::FetchRecord, &r, [&r] {
            r.append();
            r.setFieldText(QStringLiteral("Area_Name"), QStringLiteral("华东"));
            r.post();
        });
        r.run(Report::Output::Screen);
        // The record counts although the template has no field to hold its value. Setting an
        // unknown field does nothing, and reading one gives an empty text or 0 instead of an
        // error.
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.fieldAsText(QStringLiteral("Area_Name")), QString());
        QCOMPARE(r.fieldAsInteger(QStringLiteral("Area_ID")), 0);
    }

    void templateFileNameResolvesWithoutCase()
    {
        QTemporaryDir program;
        paths::setProgramFolder(program.path());
        QDir(program.path()).mkdir(QStringLiteral("Report"));
        QFile f(program.filePath(QStringLiteral("Report/R001_Area.grf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reportfixture::templateJson());
        // Closed by hand because f is still in scope when the template is read; content left in
        // its buffer would be missing from the file.
        f.close();
        Report r;
        QVERIFY(r.loadFromFile(templateFile(QStringLiteral("r001_area.GRF"))));
        QCOMPARE(r.reportTemplate().title, QStringLiteral("货品进出明细"));
        paths::setProgramFolder(QString());
    }

    void templateSavesAndLoadsBackEqual()
    {
        // Of the two flags at the end of a column, the first asks for a sum and the second says
        // whether the column is visible. Two columns set the first, which gives the two sums
        // counted below, and T_ID turns the second off.
        ReportTemplate t = ReportTemplate::fromColumns(
            {{"T_Goods_No", "货品编号", 80, FieldType::Text, {}},
             {"T_Qty", "数量", 70, FieldType::Float, "0", true},
             {"T_AMOUNT", "金额", 90, FieldType::Float, "###0.00", true},
             {"T_Date", "日期", 90, FieldType::DateTime, "yyyy-MM-dd"},
             {"T_ID", "编号", 40, FieldType::Integer, {}, false, false}},
            QStringLiteral("货品进出明细"));
        t.addCompanyHeader();
        t.addDateRange();
        t.addGroup(QStringLiteral("T_Goods_No"), QStringLiteral("货品"));
        t.parameters.append({QStringLiteral("T_Pay_Sum"), FieldType::Float, 12.5});
        // The three boxes differ in kind and in what they fill in (a name, a line width, picture
        // bytes with a full border), so that the comparison after loading covers properties the
        // column helper does not set.
        Box slot;
        slot.name = QStringLiteral("R001_Family");
        slot.kind = BoxKind::SubReport;
        slot.rect = QRectF(0, 10, 600, 40);
        Box line;
        line.kind = BoxKind::Line;
        line.rect = QRectF(0, 60, 600, 0);
        line.border.width = 2;
        Box picture;
        picture.kind = BoxKind::Picture;
        // The length of 16 takes in the terminating zero after the 15 bytes of text. The saved
        // file has to bring back a zero byte and a byte above 127 unchanged, as real picture data
        // contains both.
        picture.picture = QByteArray("\x89PNG not really", 16);
        picture.border = {true, true, true, true, 1.5, QColor(Qt::red)};
        t.reportFooter = {80, true, QColor(0xFD, 0xF4, 0xEE), {slot, line, picture}};
        t.page.landscape = true;
        t.page.paper = QStringLiteral("Custom");
        t.page.size = QSizeF(241, 140);

        const QString path = m_dir.filePath(QStringLiteral("round.grf"));
        QVERIFY(t.save(path));
        bool ok = false;
        const ReportTemplate back = ReportTemplate::load(path, &ok);
        QVERIFY(ok);
        QVERIFY(back == t);

        // What the helper laid out.
        QCOMPARE(t.fieldIndex(QStringLiteral("txtcompanycn")), 5);
        QCOMPARE(t.grid.total.cells.size(), 3); // "合计" and two sums
        // A sum cell in a group footer is named after its field with _SUM added; handlers and
        // tests address it by that name.
        QCOMPARE(t.grid.groups.first().footer.cells.at(2).name, QStringLiteral("T_AMOUNT_SUM"));
        QVERIFY(!t.grid.columns.last().visible);
    }

    void valuesAreShownInTheirFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("###0.00") << QVariant(1234.5) << "###0.00"
                                 << "1234.50";
        // 0.125 is exact in binary, so this is a true tie. It must go up to 0.13, where rounding
        // halves to even would give 0.12.
        QTest::newRow("0.00 half up") << QVariant(0.125) << "0.00"
                                      << "0.13";
        // -0.004 rounds to zero at two decimals, and the sign has to go with it, or the text would
        // be -0.00.
        QTest::newRow("no minus zero") << QVariant(-0.004) << "0.00"
                                       << "0.00";
        QTest::newRow("negative") << QVariant(-20.0) << "0.00"
                                  << "-20.00";
        QTest::newRow("grouping") << QVariant(1234567.891) << "#,##0.00"
                                  << "1,234,567.89";
        // Too large for its cents, the amount is held exactly halfway between two of them.
        QTest::newRow("large amount half up") << QVariant(80678634829346.625) << "#,##0.00"
                                              << "80,678,634,829,346.63";
        QTest::newRow("whole") << QVariant(2.5) << "0"
                               << "3";
        QTest::newRow("optional decimals") << QVariant(2.5) << "0.##"
                                           << "2.5";
        QTest::newRow("percent") << QVariant(0.256) << "0%"
                                 << "26%";
        QTest::newRow("literal text") << QVariant(8610.0) << "合计 #,##0.00 元"
                                      << "合计 8,610.00 元";
        QTest::newRow("number text") << QVariant(QStringLiteral("12.5")) << "0.00"
                                     << "12.50";
        QTest::newRow("plain text") << QVariant(QStringLiteral("已审")) << "0.00"
                                    << "已审";
        QTest::newRow("no format") << QVariant(12.5) << ""
                                   << "12.5";
        QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30)))
                              << "yyyy-MM-dd"
                              << "2024-03-05";
        // Without a format the time is shown only when it is not midnight: this row gives the date
        // alone, while 08:30:15 further down is written out.
        QTest::newRow("date plain") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << ""
                                    << "2024-03-05";
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))) << "yyyy-MM-dd HH:mm"
            << "2024-03-05 08:30";
        QTest::newRow("date and time plain")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))) << ""
            << "2024-03-05 08:30:15";
        QTest::newRow("date of another format")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30))) << "yyyy年M月d日"
            << "2024年3月5日";
        // For a truth value the format is a pair of texts divided by a semicolon, the one for true
        // first.
        QTest::newRow("truth") << QVariant(true) << "是;否"
                               << "是";
        QTest::newRow("null") << QVariant() << "0.00"
                              << "";
    }

    void valuesAreShownInTheirFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatValue(value, format), text);
    }

    // A text's [#field:format#] takes number formats with their # digits too.
    void placeholdersTakeNumberFormats()
    {
        // Only Qty has a value of its own; every other name gives 1234.5, so Amount does too.
        const auto resolve = [](const QString &name) -> QVariant {
            return name == QLatin1String("Qty") ? QVariant(12.5) : QVariant(1234.5);
        };
        // The closing mark #] begins with a character that a format may end in. In 0.###] the last
        // # belongs to the mark, which leaves 0.## as the format; in ###0.00#] it leaves ###0.00.
        QCOMPARE(
            expandPlaceholders(
                QStringLiteral("期初数量：[#Qty:0.###]　期初金额：[#Amount:###0.00#]"), resolve),
            QStringLiteral("期初数量：12.5　期初金额：1234.50"));
        QCOMPARE(expandPlaceholders(QStringLiteral("[#Qty#] / [#Amount:#,##0.00#]"), resolve),
                 QStringLiteral("12.5 / 1,234.50"));
    }

    void valuesConvertToTheFieldType_data()
    {
        // The type is given as the number behind FieldType: 1 text, 2 integer, 3 float, 5 truth, 6
        // date and time. Renumbering the enumeration breaks these rows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int from text") << 2 << QVariant(" 12 ") << QVariant(12);
        // Conversion to an integer field rounds 2.5 to the even 2, unlike formatValue(), which
        // shows 2.5 under the format 0 as 3. The two rules are separate and both are pinned.
        QTest::newRow("int halves to even") << 2 << QVariant(2.5) << QVariant(2);
        // 3e9 is above 2147483647, the largest 32-bit integer. It must become null and not wrap
        // around to some other number.
        QTest::newRow("int beyond 32 bits") << 2 << QVariant(3e9) << QVariant();
        QTest::newRow("int from words") << 2 << QVariant("abc") << QVariant();
        QTest::newRow("float from text") << 3 << QVariant("1.5") << QVariant(1.5);
        QTest::newRow("truth from 1") << 5 << QVariant(1) << QVariant(true);
        QTest::newRow("truth from text") << 5 << QVariant("false") << QVariant(false);
        QTest::newRow("date from text")
            << 6 << QVariant("2024-01-05 10:00:00")
            << QVariant(QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC));
        QTest::newRow("date from T text")
            << 6 << QVariant("2024-01-05T10:00:00.250")
            << QVariant(QDateTime(QDate(2024, 1, 5), QTime(10, 0, 0, 250), Qt::UTC));
        QTest::newRow("date alone") << 6 << QVariant(QDate(2024, 1, 5))
                                    << QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0), Qt::UTC));
        QTest::newRow("bad date") << 6 << QVariant("2024-13-45") << QVariant();
        QTest::newRow("text from number") << 1 << QVariant(12.5) << QVariant("12.5");
    }

    void valuesConvertToTheFieldType()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant got = coerce(FieldType(type), value);
        // Whether a value was refused is compared first. For a refused one it is enough that the
        // result is null; the type that null carries is not asked about.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(got, expected);
        }
    }

    void recordsArePostedThroughTheEvents()
    {
        Report r;
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        QStringList processed;
        QList<QDateTime> firstDates;
        // Two groups of three records, which makes the six that are counted below.
        connect(&r, &Report::FetchRecord, &r, [&r] { reportfixture::fill(r, 2, 3); });
        // The signal comes while post() is still at work on the record, so a field set here
        // becomes part of it. The name is written in two different cases to show that lookup
        // ignores case, and the date reads back as midnight of that day.
        connect(&r, &Report::BeforePostRecord, &r, [&r, &firstDates] {
            // The record about to be posted is the current one.
            r.setFieldDate(QStringLiteral("fristdate"), QDate(2024, 3, 1));
            firstDates << r.fieldAsDateTime(QStringLiteral("FRISTDATE"));
        });
        connect(&r, &Report::ProcessRecord, &r,
                [&r, &processed] { processed << r.fieldAsText(QStringLiteral("T_NO")); });
        QSignalSpy init(&r, &Report::Initialize);
        r.run(Report::Output::Screen);
        QCOMPARE(init.size(), 1);
        QCOMPARE(r.recordCount(), 6);
        QCOMPARE(processed.size(), 6);
        QCOMPARE(processed.first(), QStringLiteral("RN-202403010001"));
        QCOMPARE(firstDates.size(), 6);
        QCOMPARE(firstDates.last(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));

        // Records count from 0: 0 to 2 belong to G001 and 3 to 5 to G002, so record 4 is the
        // second of G002. Its quantity is 2 and its amount 7.0.
        r.setCurrentRecord(4);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_GOODS_NO")), QStringLiteral("G002"));
        QCOMPARE(r.fieldAsInteger(QStringLiteral("t_qty")), 2);
        QCOMPARE(r.fieldAsFloat(QStringLiteral("T_AMOUNT")), 7.0);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_Date")), QStringLiteral("2024-03-03"));
        QCOMPARE(r.fieldAsText(QStringLiteral("NoSuchField")), QString());

        // A second run starts from nothing.
        r.run(Report::Output::Preview);
        QCOMPARE(r.recordCount(), 6);
        QCOMPARE(r.output(), Report::Output::Preview);
    }

    // Records are kept by field in the field's own type: every type, nulls and empty texts
    // come back as they were set, across the blocks they are kept in, a text longer than a
    // buffer among them, and a value set again on an earlier record replaces it alone.
    void recordsKeepEveryValueAcrossTheirBlocks()
    {
        ReportTemplate t;
        t.fields = {{"T", FieldType::Text},
                    {"I", FieldType::Integer},
                    {"F", FieldType::Float},
                    {"B", FieldType::Boolean},
                    {"D", FieldType::DateTime}};
        Report r;
        r.setReportTemplate(t);
        // With blocks of 8192 records, 20001 fill two blocks and 3617 records of a third, so both
        // full blocks and a partly filled one are read.
        const int n = 20001;
        const QString longText(300000, u'长');
        const QDateTime start(QDate(2024, 3, 1), QTime(10, 20, 30, 5), Qt::UTC);
        const auto text = [&](int i) {
            return i == 12345 ? longText : QStringLiteral("货品%1").arg(i / 3); // runs of three
        };
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            r.append();
            // Every seventh record sets nothing and must read as null in each field. Those
            // divisible by 14 as well get an empty text in the first field: record 7 is all null,
            // while record 14 has an empty text there that is not null.
            if (i % 7 != 0) {
                r.setFieldValue(0, text(i));
                r.setFieldValue(1, i - n / 2);
                // Multiples of 0.25 are exact in binary and so is their sum at this size, which
                // lets the total be compared for equality at the end.
                r.setFieldValue(2, i * 0.25);
                r.setFieldValue(3, i % 2 == 0);
                r.setFieldValue(4, start.addSecs(i));
                sum += i * 0.25;
            } else if (i % 14 == 0) {
                r.setFieldValue(0, QStringLiteral(""));
            }
            r.post();
        }
        // Records 3, 4 and 5 share the text made from i / 3 = 1. Changing the middle one must not
        // change its neighbours, which the loop below reads too.
        r.setCurrentRecord(4);
        r.setFieldValue(0, QStringLiteral("改过"));
        QCOMPARE(r.recordCount(), n);
        // The records picked lie at the start, on both sides of the block border at 8192, around
        // the long text and at the end. None is divisible by 7, since those hold no values to
        // compare.
        for (const int i : {1, 3, 4, 5, 8191, 8192, 8193, 12344, 12345, 12346, n - 1}) {
            QCOMPARE(r.value(i, 0), QVariant(i == 4 ? QStringLiteral("改过") : text(i)));
            QCOMPARE(r.value(i, 1), QVariant(i - n / 2));
            QCOMPARE(r.value(i, 2), QVariant(i * 0.25));
            QCOMPARE(r.value(i, 3), QVariant(i % 2 == 0));
            QCOMPARE(r.value(i, 4), QVariant(start.addSecs(i)));
        }
        QCOMPARE(r.value(0, 0), QVariant(QStringLiteral("")));
        QVERIFY(!r.value(0, 0).isNull());
        for (int f = 0; f < 5; ++f) {
            QVERIFY(r.value(7, f).isNull());
            QVERIFY(r.value(14, f).isNull() == (f != 0));
        }
        QCOMPARE(r.summary(2, SummaryFunction::Sum, 0, n).toDouble(), sum);
        // Record 0 is null and must not count as 0 or as a value, so the minimum comes from record
        // 1: 1 - 10000 = -9999. It is returned as a double although the field is an integer.
        QCOMPARE(r.summary(1, SummaryFunction::Min, 0, n), QVariant(double(1 - n / 2)));
    }

    // A block keeps a run of one value as that value alone until a record breaks it: another
    // value, a null, a record left unset, the same number with the other sign, or a value set
    // again on an earlier record. Every record reads back as it was set, those of the run
    // around the break too, and texts that come again (not one after another) as well.
    void recordsReadBackAroundRunsOfOneValue()
    {
        RecordTable table;
        table.setFieldTypes({FieldType::Float, FieldType::Text, FieldType::Integer});
        const int block = 8192;
        // Three full blocks and five records more, 24581 in all, so that a started block is
        // checked as well.
        const int n = 3 * block + 5;
        const QString longer(70, u'长'); // too long to be looked up among the recent texts
        QList<QList<QVariant>> expected(3, QList<QVariant>(n));
        // Writes each value to the table and to a plain list side by side. A change made past this
        // helper would leave the two out of step and fail the comparison.
        const auto set = [&](int record, int field, const QVariant &value) {
            table.set(record, field, value);
            expected[field][record] = value;
        };
        for (int i = 0; i < n; ++i) {
            table.append();
            // Record 100 breaks a run inside the first block, and the last record leaves a null at
            // the end of the table.
            if (i == 100 || i == n - 1) {
                continue; // left unset: null in every field
            }
            // The second block holds 0.0 and one text nearly throughout, the others 2.5 and two
            // texts that alternate. The exceptions are record 101 with 3.0, record 8199 with -0.0,
            // the longer text at every thousandth record, and a null integer at 16384, the very
            // first record of the third block.
            const bool second = i / block == 1;
            set(i, 0, i == 101 ? 3.0 : i == block + 7 ? -0.0 : second ? 0.0 : 2.5);
            set(i, 1,
                i % 1000 == 0 ? longer
                : second      ? QStringLiteral("个")
                              : (i % 2 ? QStringLiteral("已审") : QStringLiteral("未审")));
            set(i, 2, i == 2 * block ? QVariant() : QVariant(7));
        }
        set(2 * block + 50, 0, 7.0);
        set(2 * block + 51, 1, QStringLiteral("改过"));
        set(block + 9, 2, 8);
        for (int f = 0; f < 3; ++f) {
            for (int i = 0; i < n; ++i) {
                // Negative and positive zero compare equal, so this loop cannot tell them apart;
                // the signbit() checks after it do, for record 8199 and its neighbour 8200.
                if (table.value(i, f) != expected[f][i] ||
                    table.isNull(i, f) != expected[f][i].isNull()) {
                    // The message names field and record, because a bare comparison among more
                    // than 73000 would not tell where the table went wrong.
                    QFAIL(qPrintable(
                        QStringLiteral("field %1, record %2: %3 where %4 was set")
                            .arg(f)
                            .arg(i)
                            .arg(table.value(i, f).toString(), expected[f][i].toString())));
                }
            }
        }
        QVERIFY(std::signbit(table.number(block + 7, 0)));
        QVERIFY(!std::signbit(table.number(block + 8, 0)));
        QVERIFY(table.same(2, 1002, 1));
    }

    void groupsSumOverTheirRecordsAndSeeGroupBegin()
    {
        Report r;
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        // The defaults of fill() give three groups of 40 records, with quantities 1 to 40 in each.
        connect(&r, &Report::FetchRecord, &r, [&r] { reportfixture::fill(r); });
        QStringList began;
        // Sets a parameter from the group that begins: G002 ends in 2 and gives 200. The header of
        // that group shows 200.00 although it is formatted after the run, when G003 has already
        // set 300, so a group must keep the parameter values it began with.
        connect(&r, &Report::GroupBegin, &r, [&r, &began](int group) {
            QCOMPARE(group, 0);
            const QString goods = r.fieldAsText(QStringLiteral("T_Goods_No"));
            began << goods;
            r.setParameter(QStringLiteral("t_qty_SUMB"), goods.right(1).toInt() * 100);
        });
        r.run(Report::Output::Screen);
        QCOMPARE(began, QStringList({"G001", "G002", "G003"}));

        const QList<Band> &bands = r.bands();
        // Each group takes 42 bands: a header, 40 details and a footer. The first footer is
        // therefore band 41, standing on record 39, the last of its group; the next header is band
        // 42, and the total is the last of 127 bands.
        QCOMPARE(bands.size(), 120 + 3 * 2 + 1);
        QCOMPARE(bands.first().kind, Band::GroupHeader);
        QCOMPARE(bands.at(41).kind, Band::GroupFooter);
        QCOMPARE(bands.at(41).record, 39);
        QCOMPARE(bands.last().kind, Band::Total);

        const FormattedSection header = r.formatBand(42);
        QCOMPARE(header.kind(), FormattedSection::GroupHeader);
        QCOMPARE(header.text(0), QStringLiteral("货品：G002 期初：200.00"));
        // Quantities 1 to 40 add up to 820, and the amounts are that times 2.5, 3.5 and 4.5: 820 *
        // 2.5 = 2050. The three group sums together make the 8610.00 of the total band.
        const QStringList sums = {"2050.00", "2870.00", "3690.00"};
        for (int g = 0; g < 3; ++g) {
            const FormattedSection footer = r.formatBand(41 + g * 42);
            QCOMPARE(footer.text(QStringLiteral("t_amount_sum")), sums.at(g));
            QCOMPARE(footer.text(QStringLiteral("T_Qty")), QStringLiteral("820"));
        }
        QCOMPARE(r.formatBand(int(bands.size()) - 1).text(QStringLiteral("T_AMOUNT")),
                 QStringLiteral("8610.00"));
    }

    void sectionFormatSetsCellColoursByName()
    {
        Report r;
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        connect(&r, &Report::FetchRecord, &r, [&r] { reportfixture::fill(r, 1, 4); });
        int stateSeen = -1;
        // Called while a band is being formatted, with the fields reading from the record of that
        // band and the state at 1. Afterwards the state is 0 again and the current record is the
        // one set before, as the checks at the end show.
        connect(&r, &Report::SectionFormat, &r, [&r, &stateSeen](FormattedSection *s) {
            stateSeen = r.property("state").toInt();
            if (s->isDetail()) {
                const bool audited = r.fieldAsText(QStringLiteral("X_CHECK")) == u"已审";
                // winColor() takes a Windows colour number, with red in the lowest byte: 255 is
                // pure red and 0 is black.
                s->setTextColor(QStringLiteral("x_check"),
                                winColor(audited && r.state() == 1 ? 255 : 0));
                s->setTextColor(QStringLiteral("NoSuchCell"), Qt::blue); // ignored
            }
        });
        r.run(Report::Output::Screen);
        r.setCurrentRecord(3);
        // Bands: group header, four details, group footer, total.
        QCOMPARE(r.formatBand(1).textColor(QStringLiteral("X_CHECK")), QColor(Qt::black));
        QCOMPARE(r.formatBand(2).textColor(QStringLiteral("X_CHECK")), QColor(Qt::red));
        QCOMPARE(stateSeen, 1);
        QCOMPARE(r.state(), 0);
        QCOMPARE(r.currentRecord(), 3); // formatting leaves the current record alone
    }

    void subReportsAttachByControlName()
    {
        // The template needs a box of kind SubReport under the wanted name. Attaching looks for
        // that box without regard to case and returns false when there is none, as for
        // R001_Education.
        ReportTemplate main =
            ReportTemplate::fromColumns({{"Employee_Name", "姓名", 100, FieldType::Text, {}}});
        Box slot;
        slot.kind = BoxKind::SubReport;
        slot.name = QStringLiteral("R001_Family");
        slot.rect = QRectF(0, 0, 400, 10);
        main.reportFooter = {10, true, {}, {slot}};
        Report r;
        r.setReportTemplate(main);
        Report family;
        QVERIFY(r.attachSubReport(QStringLiteral("r001_family"), &family));
        QVERIFY(!r.attachSubReport(QStringLiteral("R001_Education"), &family));
        QCOMPARE(r.subReport(QStringLiteral("R001_FAMILY")), &family);
        // Running the outer report must run the attached one exactly once and pass its output kind
        // on to it.
        QSignalSpy fetched(&family, &Report::FetchRecord);
        r.run(Report::Output::Print);
        QCOMPARE(fetched.size(), 1);
        QCOMPARE(family.output(), Report::Output::Print);
    }

    void handlerErrorIsShownAndTheReportKeepsWhatItHas()
    {
        Report r;
        r.setReportTemplate(ReportTemplate::fromColumns({{"A", "A", 50, FieldType::Text, {}}}));
        // The record is posted before the exception is thrown. run() must catch the exception,
        // show its text through the message functions and end normally, with that record kept and
        // the report no longer marked as running.
        connect(&r, &Report::FetchRecord, &r, [&r] {
            r.append();
            r.setFieldText(QStringLiteral("A"), QStringLiteral("x"));
            r.post();
            throw std::runtime_error("no such table: T001_Area");
        });
        r.run(Report::Output::Screen);
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(msg::seam::lastText(), QStringLiteral("no such table: T001_Area"));
        QVERIFY(!r.isRunning());
    }

    void fillPairsFieldsWithColumnsWithoutCase()
    {
        QSqlDatabase db = database();
        QSqlQuery q(db);
        // Qty and Upd_Date are text columns, while the template fields for them are an integer and
        // a date, so filling has to convert '12' to 12 and the text to a date and time.
        q.exec(QStringLiteral("CREATE TABLE t (Goods_No TEXT, Qty TEXT, Price REAL, "
                              "Upd_Date TEXT, Flag INTEGER, Extra TEXT)"));
        q.exec(QStringLiteral("INSERT INTO t VALUES ('G01', '12', 2.5, '2024-03-05 10:20:30', "
                              "1, 'x'), (NULL, NULL, NULL, NULL, NULL, NULL)"));
        ReportTemplate t;
        t.fields = {{"goods_no", FieldType::Text}, {"qty", FieldType::Integer},
                    {"PRICE", FieldType::Float},   {"upd_date", FieldType::DateTime},
                    {"flag", FieldType::Boolean},  {"Missing", FieldType::Text}};
        Report r;
        r.setReportTemplate(t);
        int posted = 0;
        connect(&r, &Report::BeforePostRecord, &r, [&posted] { ++posted; });
        // Goods_No and GOODS_NO are the same name without case. The first column must win, giving
        // G01 and not G012. Extra has no field and is passed over, and the field Missing has no
        // column and stays null. The order by rowid keeps the row of nulls second.
        QSqlQuery rows(db);
        QVERIFY(
            rows.exec(QStringLiteral("SELECT Goods_No, Goods_No || '2' AS GOODS_NO, Qty, Price, "
                                     "Upd_Date, Flag, Extra FROM t ORDER BY rowid")));
        fillReportFromRecordset(&r, rows);
        QCOMPARE(posted, 2);
        QCOMPARE(r.recordCount(), 2);
        // Filling reads the query to its end, so a caller that wants the rows again has to move it
        // back or run it again.
        QCOMPARE(rows.at(), int(QSql::AfterLastRow));
        QCOMPARE(r.value(0, 0), QVariant(QStringLiteral("G01"))); // the first such column
        QCOMPARE(r.value(0, 1), QVariant(12));
        QCOMPARE(r.value(0, 2), QVariant(2.5));
        QCOMPARE(r.fieldAsText(QStringLiteral("UPD_DATE")).isEmpty(), true); // no current record
        QCOMPARE(r.value(0, 3).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 QStringLiteral("2024-03-05 10:20:30"));
        QCOMPARE(r.value(0, 4), QVariant(true));
        QVERIFY(r.value(0, 5).isNull());
        for (int f = 0; f < r.fieldCount(); ++f) {
            QVERIFY(r.value(1, f).isNull()); // nulls leave the fields empty
        }
    }

    void fillLeavesAnEmptyResultUntouched()
    {
        QSqlDatabase db = database();
        Report r;
        r.setReportTemplate(
            ReportTemplate::fromColumns({{"Goods_No", "编号", 80, FieldType::Text, {}}}));
        // A record posted outside run() stays readable by field name afterwards, which is how the
        // last checks see that it was kept.
        r.append();
        r.setFieldText(QStringLiteral("Goods_No"), QStringLiteral("kept"));
        r.post();
        QSignalSpy posted(&r, &Report::BeforePostRecord);
        QSqlQuery rows(db);
        QVERIFY(rows.exec(QStringLiteral("SELECT 'x' AS Goods_No WHERE 0")));
        // The position is noted before the call because an empty result must leave the query where
        // it stood. The report keeps its earlier record too, and nothing is posted.
        const int before = rows.at();
        fillReportFromRecordset(&r, rows);
        QCOMPARE(rows.at(), before);
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.fieldAsText(QStringLiteral("Goods_No")), QStringLiteral("kept"));
        QCOMPARE(posted.size(), 0);
    }
};

NORLO_TEST(TestReport)
#include "tst_report.moc"
