// norlo-grf: lays out a report template from a column list, for the templates under Report/.
//
//   norlo-grf Report/R001_Area.grf --title 地区资料
//       Area_ID:编号:60:int::hidden Area_No:地区编号:100 Area_Name:地区名称:200
// (one command line).
//
// A column is field:caption[:width[:type[:format[:flags]]]]; type is text, int, float, bool or
// date (or 1, 2, 3, 5, 6); flags, comma-separated, are sum and hidden.
#include "platform/report/reporttemplate.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using report::ReportTemplate;

// Exits with 0 once the template is saved, and with 1 for an unusable command line, a column that
// fails to parse or a failed save.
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
    // A third argument, the value's name, makes an option take a value, as here and for group; the
    // other three are plain switches read with isSet().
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
    // Ends the process itself on --help or an unknown option, so the code below sees only options
    // declared above.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // The file and at least one column are required; showHelp() does not return, so args.first()
    // is valid from here on.
    if (args.size() < 2) {
        parser.showHelp(1);
    }
    QList<ReportTemplate::ColumnSpec> columns;
    // Columns are all parsed before save() is reached, so a bad one stops the run with no template
    // saved.
    for (const QString &arg : args.mid(1)) {
        ReportTemplate::ColumnSpec spec;
        if (!ReportTemplate::ColumnSpec::parse(arg, &spec)) {
            std::fprintf(stderr, "bad column: %s\n", qPrintable(arg));
            return 1;
        }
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
    // The option may be repeated, and groups are added in command-line order. Only the first colon
    // splits: "Area_No:a:b" gives the field "Area_No" and the caption "a:b", and without a colon
    // the caption is empty.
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
