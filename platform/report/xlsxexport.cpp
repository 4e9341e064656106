/*
 * Turns a prepared report into one Excel sheet through libxlsxwriter. writeXlsx first checks that
 * the folder takes a file, then opens a workbook on a partial file and maps the visible template
 * columns to OutColumn entries carrying their cell formats. It then walks the report's bands from
 * top to bottom: detail bands take their values from the records, group and total bands from
 * prepared rows. Cells pass through writeText and writeValue or go straight to the library as
 * numbers. Closing the workbook produces the file, which is then moved to the requested name.
 */
#include "platform/report/xlsxexport.h"

#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace report {
namespace {

// Excel's limit of characters in a cell. The library refuses a longer string and would leave the
// cell blank, so writeText cuts it.
constexpr int MaxCellText = 32767;

// Excel rejects these characters in a sheet name and names over 31 characters. They are removed
// before the cut so that they don't use up the length: "A/B: 2024" becomes "AB 2024". A title with
// nothing left falls back to Sheet1.
QByteArray sheetName(const QString &title)
{
    QString name = title;
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.left(31).trimmed();
    return (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
}

// Our date patterns are Qt's; Excel's differ mostly in case (its "mm" is minutes after an hour).
QByteArray excelDateFormat(const QString &format, bool withTime)
{
    // withTime matters only without a pattern of the column's own; a column with one shows it both
    // at midnight and at other times.
    if (format.isEmpty()) {
        return withTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    }
    // "yyyy-MM-dd HH:mm" becomes "yyyy-mm-dd hh:mm", where Excel reads the second mm as minutes
    // because it follows the hours.
    return format.toLower().toUtf8();
}

// One visible column on its way to the sheet; its place in the list is its sheet column. `column`
// leads back to the template and `field` into the records, negative when the report has no such
// field. A format left null means the cell's default look.
struct OutColumn
{
    int column;
    int field;
    FieldType type;
    QString format;
    lxw_format *number = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
};

void writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, QStringView text,
               lxw_format *format)
{
    // Empty text writes no cell at all, so the cell stays blank.
    if (!text.isEmpty()) {
        worksheet_write_string(sheet, row, col, text.left(MaxCellText).toUtf8().constData(),
                               format);
    }
}

void writeValue(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const OutColumn &out,
                const QVariant &v)
{
    if (v.isNull()) {
        return;
    }
    switch (out.type) {
    case FieldType::Integer:
    case FieldType::Float:
        worksheet_write_number(sheet, row, col, v.toDouble(), out.number);
        return;
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Excel's day count starts in 1900, so an earlier date is written as text. An invalid date
        // has year 0 and goes the same way.
        if (dt.date().year() < 1900) {
            writeText(sheet, row, col, formatValue(v, out.format), nullptr);
            return;
        }
        // Milliseconds travel as a fraction of the second: 30 s and 250 ms give 30.25.
        lxw_datetime x{dt.date().year(),   dt.date().month(),
                       dt.date().day(),    dt.time().hour(),
                       dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
        // A time of exactly midnight is taken as a plain date, so one column can show both kinds,
        // each in its own format.
        worksheet_write_datetime(sheet, row, col, &x,
                                 dt.time() == QTime(0, 0) ? out.date : out.dateTime);
        return;
    }
    case FieldType::Boolean:
        // A format with a semicolon makes formatValue produce the text to show; without one the
        // cell is a true Excel boolean.
        if (out.format.contains(u';')) {
            writeText(sheet, row, col, formatValue(v, out.format), nullptr);
        } else {
            worksheet_write_boolean(sheet, row, col, v.toBool() ? 1 : 0, nullptr);
        }
        return;
    case FieldType::Text:
        writeText(sheet, row, col, v.toString(), nullptr);
        return;
    }
}

} // namespace

bool writeXlsx(Report &report, const ExportOptions &options, QString *error)
{
    const ReportTemplate &t = report.reportTemplate();
    const Grid &grid = t.grid;
    const QFileInfo target(options.fileName);
    if (!target.absoluteDir().exists()) {
        *error = QStringLiteral("文件夹不存在。");
        return false;
    }
    // Written beside the target and renamed at the end, so a failure leaves any older file whole.
    const QString partial = target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                          QStringLiteral(".part"));
    // A partial file left by an export that was stopped would otherwise stay in the way.
    QFile::remove(partial);
    {
        // The workbook is created only when it closes: whether the folder takes a file is
        // asked first, for the system's own reason.
        QFile probe(partial);
        if (!probe.open(QIODevice::WriteOnly)) {
            *error = probe.errorString();
            return false;
        }
        probe.close();
        probe.remove();
    }

    lxw_workbook_options workbookOptions{};
    // In this mode the library keeps only the current row in memory and flushes it once a later
    // row begins. Rows must therefore be written in ascending order, and a finished row cannot be
    // touched again.
    workbookOptions.constant_memory = LXW_TRUE;
    // The options hold a bare pointer, so the encoded path needs a variable that is still alive
    // when workbook_new_opt reads it.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    workbookOptions.tmpdir = tmpdir.data();
    // From here to workbook_close nothing returns early, because that call both writes the file
    // and frees the book with its sheet and formats.
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(partial).constData(), &workbookOptions);
    if (!book) {
        *error = QStringLiteral("无法创建文件。");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName(t.title).constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    QList<OutColumn> columns;
    QList<int> outIndex(grid.columns.size(), -1); // sheet column of each template column
    for (int c = 0; c < int(grid.columns.size()); ++c) {
        const Column &column = grid.columns.at(c);
        if (!column.visible) {
            continue;
        }
        const int field = report.fieldIndex(column.field);
        // A column whose field is unknown keeps its place and title as a text column; the detail
        // loop leaves its cells blank.
        OutColumn out{c, field, field >= 0 ? report.fieldType(field) : FieldType::Text,
                      column.format};
        if (!column.format.isEmpty() &&
            (out.type == FieldType::Integer || out.type == FieldType::Float)) {
            out.number = workbook_add_format(book);
            format_set_num_format(out.number, column.format.toUtf8().constData());
        }
        // Both formats are made for a date column, as writeValue picks between them cell by cell.
        if (out.type == FieldType::DateTime) {
            out.date = workbook_add_format(book);
            format_set_num_format(out.date, excelDateFormat(column.format, false).constData());
            out.dateTime = workbook_add_format(book);
            format_set_num_format(out.dateTime, excelDateFormat(column.format, true).constData());
        }
        // The list's size before the append is the sheet column this one takes. With the second of
        // three columns hidden, outIndex becomes 0, -1, 1.
        outIndex[c] = int(columns.size());
        const lxw_col_t col = lxw_col_t(columns.size());
        // The library counts width in characters: a template width of 140 gives 20, and 14 is
        // raised to the minimum of 4.
        worksheet_set_column(sheet, col, col, std::max(4.0, column.width / 7.0), nullptr);
        columns.append(out);
    }

    lxw_row_t row = 0;
    if (options.columnTitles) {
        for (int i = 0; i < int(columns.size()); ++i) {
            writeText(sheet, row, lxw_col_t(i), grid.columns.at(columns.at(i).column).caption,
                      bold);
        }
        ++row;
    }
    const RecordTable &records = report.records();
    for (const Band &band : report.bands()) {
        if (band.kind == Band::Detail) {
            for (int i = 0; i < int(columns.size()); ++i) {
                const OutColumn &out = columns.at(i);
                // Texts and numbers straight from the records, without a QVariant each.
                if (out.field < 0 || records.isNull(band.record, out.field)) {
                    continue;
                }
                if (out.type == FieldType::Text) {
                    writeText(sheet, row, lxw_col_t(i), records.text(band.record, out.field),
                              nullptr);
                } else if (out.type == FieldType::Integer || out.type == FieldType::Float) {
                    worksheet_write_number(sheet, row, lxw_col_t(i),
                                           records.number(band.record, out.field), out.number);
                } else {
                    // Dates and booleans come this way, as their cell depends on the value as well
                    // as on the type.
                    writeValue(sheet, row, lxw_col_t(i), out, report.value(band.record, out.field));
                }
            }
            // The row is used up even when all its fields were null, so each record keeps a row of
            // its own.
            ++row;
            continue;
        }
        // Skipped bands don't advance `row`, so the detail rows stay together without gaps.
        if (!options.groupRows) {
            continue;
        }
        // Whatever is neither a detail, a group header nor a group footer is written from the
        // total row's cells.
        const GridRow &gridRow = band.kind == Band::GroupHeader ? grid.groups.at(band.group).header
                                 : band.kind == Band::GroupFooter
                                     ? grid.groups.at(band.group).footer
                                     : grid.total;
        const PreparedRow &prepared = report.preparedRow(band.row);
        for (const Grid::CellPlace &place : grid.placeCells(gridRow)) {
            const int i = outIndex.at(place.first);
            const QVariant &v = prepared.values.at(place.cell);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int;
            // A computed number stays a number, in the format of the column its cell starts in, so
            // Excel can calculate with it. Other values, and numbers in a cell of kind Text,
            // appear as the prepared text in bold.
            if (number && gridRow.cells.at(place.cell).kind != BoxKind::Text) {
                worksheet_write_number(sheet, row, lxw_col_t(i), v.toDouble(),
                                       columns.at(i).number);
            } else {
                writeText(sheet, row, lxw_col_t(i), prepared.texts.at(place.cell), bold);
            }
        }
        ++row;
    }

    // The write calls' own results are not looked at; this one tells whether the file was made.
    // The book is freed even on failure and must not be used afterwards.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not replace an existing file, so the older one has to go first. If it
    // cannot be removed, it stays and the partial file is dropped.
    if (QFile::exists(options.fileName) && !QFile::remove(options.fileName)) {
        *error = QStringLiteral("文件正被使用或不能改写：") + options.fileName;
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, options.fileName)) {
        *error = QStringLiteral("不能写入文件：") + options.fileName;
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace report
