/*
 * Installs two translators and sets the default locale. Qt asks the translator installed last
 * first, so the qtbase catalogue answers before the built-in table, which fills in only what the
 * catalogue lacks.
 */
#include "platform/language.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's file dialog whose context was renamed in Qt 6 and that the shipped
// translations still miss.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("文件夹")},      {"Drive", QStringLiteral("驱动器")},
            {"File", QStringLiteral("文件")},          {"%1 File", QStringLiteral("%1 文件")},
            {"File Folder", QStringLiteral("文件夹")}, {"Alias", QStringLiteral("快捷方式")},
            {"Shortcut", QStringLiteral("快捷方式")},  {"Unknown", QStringLiteral("未知")},
        };
        // A null text, here or for a source text not in the table, lets Qt go on to its next
        // translator.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        return texts.value(QByteArray(sourceText));
    }

    // No catalogue is loaded here, so the base class would report empty and installTranslator
    // would return false.
    bool isEmpty() const override { return false; }
};

} // namespace

bool useChineseLanguage(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app.installTranslator(new MissingQtTexts(&app));
    auto *qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_zh_CN"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Not yet installed, so it can go at once; the locale and the small table stay in force.
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}
