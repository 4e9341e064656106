/*
 * Switches the running application to Chinese and looks for the effect in two places: texts
 * fetched through the translation system and the locale a widget takes up. A date field with its
 * own display format must stay as it was.
 */
#include "support/testmain.h"

#include "platform/language.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>
#include <QTest>

// Qt's own dialogs and the widgets' month names speak Chinese; the program's formats stay.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // The default locale belongs to the whole process, so it is set to C when the tests end.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void qtSpeaksChinese()
    {
        QVERIFY(useChineseLanguage(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("查找范围："));
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
                 QStringLiteral("打印预览"));
        // A text the shipped translations miss.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                 QStringLiteral("文件夹"));

        QDateEdit date(QDate(2024, 12, 5));
        date.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Without this calendarWidget() returns null and has no locale to ask.
        date.setCalendarPopup(true);
        QCOMPARE(date.text(), QStringLiteral("2024-12-05"));
        QCOMPARE(date.calendarWidget()->locale().monthName(12, QLocale::ShortFormat),
                 QStringLiteral("12月"));
    }
};

NORLO_TEST(TestLanguage)
#include "tst_language.moc"
