// Report templates: the layout of a list, report or printed document, kept in .grf files (our
// own JSON, described in Report/README.md). Plain value types, so that the designer can edit
// them and save them back. Geometry is in screen pixels at 96 dpi (15 twips are one pixel),
// the page setup in millimetres.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace report {

// The record field types the windows rely on (the numbers are those the templates store).
enum class FieldType { Text = 1, Integer = 2, Float = 3, Boolean = 5, DateTime = 6 };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    bool operator==(const FieldDef &) const = default;
};

struct ParameterDef
{
    QString name;
    FieldType type = FieldType::Text;
    QVariant value;
    bool operator==(const ParameterDef &) const = default;
};

// A font; an empty family or a zero size takes the report's.
struct FontSpec
{
    QString family;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct BorderSpec
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1;
    QColor color = Qt::black;
    bool isNone() const { return !left && !top && !right && !bottom; }
    bool operator==(const BorderSpec &) const = default;
};

enum class BoxKind { Text, Field, Parameter, SystemVariable, Summary, Line, Picture, SubReport };
enum class SummaryFunction { Sum, Count, Average, Min, Max };

// A box of a free section (report header and footer, page header and footer).
//  Text: `text`, where [#Name#] or [#Name:format#] is replaced by a field, parameter or system
//        variable; Field, Parameter: the value of `source`; SystemVariable: `source` is one of
//        PageNumber, PageCount, Date, DateTime, RecordCount, Title; Summary: `function` over
//        the field `source` across every record; Line: from the rect's top left to its bottom
//        right (a flat or upright rect gives a straight rule), in the border's width and colour;
//        Picture: `picture` holds the image file's bytes; SubReport: a slot, filled by the
//        report attached under `name`, which pushes what lies below it down.
struct Box
{
    QString name;
    BoxKind kind = BoxKind::Text;
    QString text;
    QString source;
    SummaryFunction function = SummaryFunction::Sum;
    QRectF rect;
    FontSpec font;
    QColor color;     // invalid: black
    QColor backColor; // invalid: none
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    BorderSpec border;
    QString format;
    bool visible = true;
    bool wordWrap = false;
    QByteArray picture;
    bool operator==(const Box &) const = default;
};

struct Section
{
    double height = 0;
    bool visible = true;
    QColor backColor;
    QList<Box> boxes;
    bool operator==(const Section &) const = default;
};

// A detail column: the record field it shows, its title, width and display.
struct Column
{
    QString name; // the cell's name for section formatting; empty: the field's name
    QString field;
    QString caption;
    double width = 80;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString format;
    bool visible = true;
    QString cellName() const { return name.isEmpty() ? field : name; }
    bool operator==(const Column &) const = default;
};

// A cell of a group header, a group footer or the total row, starting at `column` and covering
// `span` visible columns (0: to the last one). Kinds as for boxes, text to summary; a summary
// cell of a group row sums over the group's records, of the total row over all records.
struct Cell
{
    QString column;
    int span = 1;
    QString name;
    BoxKind kind = BoxKind::Text;
    QString text;
    QString source;
    SummaryFunction function = SummaryFunction::Sum;
    QString format;
    Qt::Alignment alignment; // none: the column's
    QColor color;
    bool operator==(const Cell &) const = default;
};

struct GridRow
{
    double height = 22;
    bool visible = true;
    QColor backColor;
    FontSpec font;
    QList<Cell> cells;
    bool operator==(const GridRow &) const = default;
};

// Records are grouped by runs of equal values of `byField` in the order they were fetched.
struct Group
{
    QString name;
    QString byField;
    GridRow header;
    GridRow footer;
    bool pageBreakBefore = false;
    bool operator==(const Group &) const = default;
};

// The detail grid: column titles (repeated on every page), one row per record, groups, total.
struct Grid
{
    GridRow titles; // height, font and colour of the title row; its cells are unused
    bool repeatTitles = true;
    double rowHeight = 22;
    FontSpec font;
    QColor altBackColor; // every second detail row; invalid: none
    bool lines = true;
    QColor lineColor = Qt::black;
    QList<Column> columns;
    QList<Group> groups;
    GridRow total;
    bool operator==(const Grid &) const = default;

    // Where the cells of a group or total row fall: each cell that starts at a visible column
    // covers the columns `first` to `last` (indexes into `columns`, hidden ones included),
    // stopping short of the next cell. Cells of unknown or hidden columns are left out.
    struct CellPlace
    {
        int cell;
        int first;
        int last;
    };
    QList<CellPlace> placeCells(const GridRow &row) const;
    int columnIndex(const QString &name) const; // by cell name, else by field; -1 when absent
    // A cell's horizontal alignment: its own, else its column's.
    Qt::Alignment cellAlignment(const Cell &cell) const;
};

struct PageSetup
{
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter, Legal or Custom
    QSizeF size;                          // millimetres, for Custom
    bool landscape = false;
    QMarginsF margins{15, 15, 15, 15}; // millimetres
    bool fitToWidth = true;            // narrow the columns to the page when they are wider
    bool operator==(const PageSetup &) const = default;
};

// Width of the page between its margins, in pixels at 96 dpi.
double pageBodyWidth(const PageSetup &page);

struct ReportTemplate
{
    QString title;
    PageSetup page;
    FontSpec font; // the report's font; empty family: the engine's CJK font
    QList<FieldDef> fields;
    QList<ParameterDef> parameters;
    Section reportHeader;
    Section pageHeader;
    Section pageFooter;
    Section reportFooter;
    Grid grid;

    bool operator==(const ReportTemplate &) const = default;

    // A missing, unreadable, empty or malformed file, or one that holds no template of ours,
    // gives an empty template, *ok false and in *error why, in words a user reads.
    static ReportTemplate load(const QString &path, bool *ok = nullptr, QString *error = nullptr);
    // Writes the whole file or nothing.
    bool save(const QString &path, QString *error = nullptr) const;
    static ReportTemplate fromJson(const QByteArray &json, bool *ok = nullptr,
                                   QString *error = nullptr);
    QByteArray toJson() const;

    bool isEmpty() const { return *this == ReportTemplate(); }
    // Indexes by name, compared without case; -1 when absent.
    int fieldIndex(const QString &name) const;
    int columnIndex(const QString &name) const { return grid.columnIndex(name); }

    // Laying out a template quickly from a column list:
    //   ReportTemplate::fromColumns({{"Area_No", "编号", 80}, {"Area_Name", "地区名称", 160}},
    //                               "地区资料")
    // gives the fields, the columns, the title, a print date and page numbers; numbers align
    // right, and columns marked `sum` are summed in the total row (and in groups added later).
    struct ColumnSpec
    {
        QString field;
        QString caption;
        double width = 80;
        FieldType type = FieldType::Text;
        QString format = {}; // initialized, so that {field, caption, width} is complete
        bool sum = false;
        bool visible = true;

        // A column written field:caption[:width[:type[:format[:flags]]]], as norlo-grf and
        // the code tables' table of members write it: type text, int, float, bool or date
        // (or 1, 2, 3, 5, 6), flags sum and hidden, comma-separated. False, and `spec`
        // unchanged, for a text it cannot read.
        static bool parse(const QString &text, ColumnSpec *spec);
    };
    static ReportTemplate fromColumns(const QList<ColumnSpec> &columns, const QString &title = {},
                                      const PageSetup &page = PageSetup());
    // The date range of list reports: fields FristDate and LastDate shown under the title.
    void addDateRange();
    // The company fields of printed documents, TxtCompanyCN … TxtCompanyAddress, above the
    // title.
    void addCompanyHeader();
    // A group by `byField`: a header row "caption: value" and a footer summing what the total
    // row sums.
    void addGroup(const QString &byField, const QString &caption);
};

} // namespace report
