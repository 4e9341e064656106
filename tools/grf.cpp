// norlo-grf: lays out a report template from a column list, for the templates under Report/.
//
//   norlo-grf Report/R001_Area.grf --title 地区资料 \
//       Area_ID:编号:60:int::hidden Area_No:地区编号:100 Area_Name:地区名称:200
//
// A column is field:caption[:width[:type[:format[:flags]]]]; type is text, int, float, bool or
// date (or 1, 2, 3, 5, 6); flags, comma-separated, are sum and hidden.
#include "platform/report/reporttemplate.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using report::FieldType;
using report::ReportTemplate;

namespace {

bool parseType(const QString &text, FieldType *type)
{
    const QString t = text.toLower();
    const std::pair<const char *, FieldType> names[] = {
        {"text", FieldType::Text},    {"1", FieldType::Text},      {"int", FieldType::Integer},
        {"2", FieldType::Integer},    {"float", FieldType::Float}, {"3", FieldType::Float},
        {"bool", FieldType::Boolean}, {"5", FieldType::Boolean},   {"date", FieldType::DateTime},
        {"6", FieldType::DateTime}};
    for (const auto &[name, value] : names) {
        if (t == QLatin1String(name)) {
            *type = value;
            return true;
        }
    }
    return t.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lays out a report template (.grf) from a column list."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the .grf to write"));
    parser.addPositionalArgument(QStringLiteral("columns"),
                                 QStringLiteral("field:caption[:width[:type[:format[:flags]]]]"),
                                 QStringLiteral("columns..."));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("the report's title"),
                                   QStringLiteral("text"));
    const QCommandLineOption dateRange(QStringLiteral("date-range"),
                                       QStringLiteral("FristDate and LastDate under the title"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("the company fields above the title"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("a group by a field, with its caption"),
                                   QStringLiteral("field:caption"));
    const QCommandLineOption landscape(QStringLiteral("landscape"),
                                       QStringLiteral("landscape paper"));
    parser.addOptions({title, dateRange, company, group, landscape});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() < 2) {
        parser.showHelp(1);
    }
    QList<ReportTemplate::ColumnSpec> columns;
    for (const QString &arg : args.mid(1)) {
        const QStringList parts = arg.split(u':');
        ReportTemplate::ColumnSpec spec;
        spec.field = parts.value(0);
        spec.caption = parts.value(1, spec.field);
        bool ok = true;
        if (!parts.value(2).isEmpty()) {
            spec.width = parts.value(2).toDouble(&ok);
        }
        if (!ok || spec.field.isEmpty() || !parseType(parts.value(3), &spec.type)) {
            std::fprintf(stderr, "bad column: %s\n", qPrintable(arg));
            return 1;
        }
        spec.format = parts.value(4);
        const QStringList flags = parts.value(5).split(u',', Qt::SkipEmptyParts);
        spec.sum = flags.contains(QLatin1String("sum"));
        spec.visible = !flags.contains(QLatin1String("hidden"));
        columns.append(spec);
    }
    report::PageSetup page;
    page.landscape = parser.isSet(landscape);
    ReportTemplate t = ReportTemplate::fromColumns(columns, parser.value(title), page);
    if (parser.isSet(company)) {
        t.addCompanyHeader();
    }
    if (parser.isSet(dateRange)) {
        t.addDateRange();
    }
    for (const QString &g : parser.values(group)) {
        t.addGroup(g.section(u':', 0, 0), g.section(u':', 1));
    }
    QString error;
    if (!t.save(args.first(), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.first()), qPrintable(error));
        return 1;
    }
    return 0;
}
