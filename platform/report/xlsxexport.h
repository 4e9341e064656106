// The Excel export: the report's data rows (and, when asked, its group and total rows) written
// to an .xlsx workbook, numbers as numbers and dates as dates.
#pragma once

#include <QString>

namespace report {

class Report;

struct ExportOptions
{
    QString fileName;         // empty: the export proposes one, named after the title
    QString title;            // what is exported (a list's caption)
    bool columnTitles = true; // a first row of column titles
    bool groupRows = false;   // group headers and footers and the total row as well
    bool openWhenDone = true;
};

// Writes the run report to options.fileName, whole or not at all; false with the reason.
bool writeXlsx(Report &report, const ExportOptions &options, QString *error);

} // namespace report
