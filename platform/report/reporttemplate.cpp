/*
 * Turns a report template into JSON text and back, and builds templates in code for plain lists.
 * Loading goes from the file through fromJson, where one small reader per part falls back to a
 * default for each missing key; saving mirrors it, with writers that mostly leave defaults out, so
 * both sides have to agree on every default. Building starts with fromColumns, which lays out the
 * grid, title and footer. The add functions then extend that result, and addGroup has to come
 * after it because it copies the cells of the total row. Box positions are in pixels at 96 dpi,
 * while paper sizes and margins are in millimetres.
 */
#include "platform/report/reporttemplate.h"

#include "platform/report/values.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// fromJson refuses a file whose "format" key differs from this text, so changing it would make
// every saved template unreadable.
const QLatin1String FormatName("norlo-report");
constexpr int FormatVersion = 1;

// A name's position is the numeric value of its enumerator, because enumName and enumFrom cast
// between the two. A new kind needs its name at the matching place, and the names stay in lower
// case since enumFrom lowers the file's text before comparing.
const char *const BoxKindNames[] = {"text",    "field", "parameter", "system",
                                    "summary", "line",  "picture",   "subreport"};
// Follows the same rule as the box kinds: the order is that of the enumerators of SummaryFunction.
const char *const FunctionNames[] = {"sum", "count", "avg", "min", "max"};

template <typename Enum, size_t N> QString enumName(Enum value, const char *const (&names)[N])
{
    // A value beyond the table gives a null string instead of reading past the array; enumFrom
    // then takes its fallback when the file is read again.
    const auto index = size_t(value);
    return index < N ? QString::fromLatin1(names[index]) : QString();
}

template <typename Enum, size_t N>
Enum enumFrom(const QJsonValue &v, const char *const (&names)[N], Enum fallback)
{
    // A missing key or a value that is not a string matches no name and ends in the fallback, so a
    // bad kind never stops a template from loading.
    const QString s = v.toString().toLower();
    for (size_t i = 0; i < N; ++i) {
        if (s == QLatin1String(names[i])) {
            return Enum(i);
        }
    }
    return fallback;
}

// Field types are stored as numbers, and toJson writes the enumerator's integer value, so these
// cases have to match the values of FieldType. A number without a case, such as 4, reads as Text.
FieldType fieldTypeFrom(const QJsonValue &v)
{
    // The default of 1 also covers a value that is not a whole number, such as the string "2",
    // which therefore reads as Text.
    switch (v.toInt(1)) {
    case 2:
        return FieldType::Integer;
    case 3:
        return FieldType::Float;
    case 5:
        return FieldType::Boolean;
    case 6:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

// An unset colour becomes null. Alpha is written only when the colour is not opaque, and then it
// comes first: red at alpha 128 gives "#80FF0000", opaque red "#FF0000". colorFrom reads both
// forms.
QJsonValue colorJson(const QColor &c)
{
    if (!c.isValid()) {
        return QJsonValue();
    }
    return c.alpha() == 255 ? c.name(QColor::HexRgb).toUpper() : c.name(QColor::HexArgb).toUpper();
}

// A missing key, null or unknown text gives an invalid colour, which stands for "not set". Callers
// whose default is a real colour therefore test for the key before calling this.
QColor colorFrom(const QJsonValue &v)
{
    const QColor c = QColor::fromString(v.toString());
    return c.isValid() ? c : QColor();
}

// Writes `key` only when the value differs from the default, so files stay short to read.
template <typename T>
void put(QJsonObject &o, const char *key, const T &value, const T &fallback, const QJsonValue &json)
{
    // A key left out here comes back as whatever default the matching reader uses, so changing a
    // default on one side only would alter templates on their next load. The caller has already
    // built the JSON value, even when it is dropped.
    if (!(value == fallback)) {
        o.insert(QLatin1String(key), json);
    }
}

QJsonObject fontJson(const FontSpec &f)
{
    const FontSpec d;
    QJsonObject o;
    put(o, "family", f.family, d.family, f.family);
    put(o, "size", f.size, d.size, f.size);
    put(o, "bold", f.bold, d.bold, f.bold);
    put(o, "italic", f.italic, d.italic, f.italic);
    put(o, "underline", f.underline, d.underline, f.underline);
    return o;
}

FontSpec fontFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    FontSpec f;
    f.family = o.value("family").toString();
    // A size of 0 is what a font without its own size carries.
    f.size = o.value("size").toDouble(0);
    f.bold = o.value("bold").toBool();
    f.italic = o.value("italic").toBool();
    f.underline = o.value("underline").toBool();
    return f;
}

QJsonObject borderJson(const BorderSpec &b)
{
    // The sides are packed into one string in a fixed order: left and bottom give "lb". borderFrom
    // accepts the letters in any order and either case.
    QString sides;
    sides += b.left ? "l" : "";
    sides += b.top ? "t" : "";
    sides += b.right ? "r" : "";
    sides += b.bottom ? "b" : "";
    const BorderSpec d;
    QJsonObject o{{"sides", sides}};
    put(o, "width", b.width, d.width, b.width);
    put(o, "color", b.color, d.color, colorJson(b.color));
    return o;
}

BorderSpec borderFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    BorderSpec b;
    const QString sides = o.value("sides").toString().toLower();
    b.left = sides.contains(u'l');
    b.top = sides.contains(u't');
    b.right = sides.contains(u'r');
    b.bottom = sides.contains(u'b');
    // borderJson omits a width equal to BorderSpec's own default, so this 1 has to agree with that
    // default.
    b.width = o.value("width").toDouble(1);
    // The test keeps BorderSpec's default line colour when the key is absent; colorFrom would
    // replace it with an invalid one.
    if (o.contains("color")) {
        b.color = colorFrom(o.value("color"));
    }
    return b;
}

QJsonArray rectJson(const QRectF &r)
{
    // Two decimals keep computed positions short in the file: 12.3456 is written as 12.35.
    const auto round = [](double v) { return std::round(v * 100) / 100; };
    return {round(r.x()), round(r.y()), round(r.width()), round(r.height())};
}

QRectF rectFrom(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    // QJsonArray::at gives an undefined value past the end, which converts to 0, so a short or
    // missing array yields zeros rather than an error.
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

QJsonObject boxJson(const Box &b)
{
    const Box d;
    QJsonObject o{{"kind", enumName(b.kind, BoxKindNames)}, {"rect", rectJson(b.rect)}};
    put(o, "name", b.name, d.name, b.name);
    put(o, "text", b.text, d.text, b.text);
    put(o, "source", b.source, d.source, b.source);
    // The function means something for a summary only. Other kinds leave it out, and boxFrom then
    // falls back to Sum.
    if (b.kind == BoxKind::Summary) {
        o.insert("function", enumName(b.function, FunctionNames));
    }
    put(o, "font", b.font, d.font, fontJson(b.font));
    put(o, "color", b.color, d.color, colorJson(b.color));
    put(o, "backColor", b.backColor, d.backColor, colorJson(b.backColor));
    put(o, "align", b.alignment, d.alignment, alignmentName(b.alignment));
    put(o, "border", b.border, d.border, borderJson(b.border));
    put(o, "format", b.format, d.format, b.format);
    put(o, "visible", b.visible, d.visible, b.visible);
    put(o, "wordWrap", b.wordWrap, d.wordWrap, b.wordWrap);
    // The picture's bytes travel inside the template as Base64 text, so a template needs no files
    // beside it.
    put(o, "picture", b.picture, d.picture, QString::fromLatin1(b.picture.toBase64()));
    return o;
}

Box boxFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Box b;
    b.name = o.value("name").toString();
    b.kind = enumFrom(o.value("kind"), BoxKindNames, BoxKind::Text);
    b.text = o.value("text").toString();
    b.source = o.value("source").toString();
    b.function = enumFrom(o.value("function"), FunctionNames, SummaryFunction::Sum);
    b.rect = rectFrom(o.value("rect"));
    b.font = fontFrom(o.value("font"));
    b.color = colorFrom(o.value("color"));
    b.backColor = colorFrom(o.value("backColor"));
    // Without the key the alignment of a new Box stays in force; an empty name is not passed on to
    // be interpreted.
    if (o.contains("align")) {
        b.alignment = alignmentFromName(o.value("align").toString());
    }
    b.border = borderFrom(o.value("border"));
    b.format = o.value("format").toString();
    b.visible = o.value("visible").toBool(true);
    b.wordWrap = o.value("wordWrap").toBool(false);
    b.picture = QByteArray::fromBase64(o.value("picture").toString().toLatin1());
    return b;
}

QJsonObject sectionJson(const Section &s)
{
    const Section d;
    QJsonObject o{{"height", s.height}};
    put(o, "visible", s.visible, d.visible, s.visible);
    put(o, "backColor", s.backColor, d.backColor, colorJson(s.backColor));
    QJsonArray boxes;
    for (const Box &b : s.boxes) {
        boxes.append(boxJson(b));
    }
    o.insert("boxes", boxes);
    return o;
}

Section sectionFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Section s;
    // A section the file lacks reads as height 0 with no boxes, which is also how an unused
    // section is represented.
    s.height = o.value("height").toDouble(0);
    s.visible = o.value("visible").toBool(true);
    s.backColor = colorFrom(o.value("backColor"));
    for (const QJsonValue &b : o.value("boxes").toArray()) {
        s.boxes.append(boxFrom(b));
    }
    return s;
}

QJsonObject cellJson(const Cell &c)
{
    const Cell d;
    QJsonObject o{{"column", c.column}, {"kind", enumName(c.kind, BoxKindNames)}};
    put(o, "span", c.span, d.span, c.span);
    put(o, "name", c.name, d.name, c.name);
    put(o, "text", c.text, d.text, c.text);
    put(o, "source", c.source, d.source, c.source);
    if (c.kind == BoxKind::Summary) {
        o.insert("function", enumName(c.function, FunctionNames));
    }
    put(o, "format", c.format, d.format, c.format);
    put(o, "align", c.alignment, d.alignment, alignmentName(c.alignment));
    put(o, "color", c.color, d.color, colorJson(c.color));
    return o;
}

Cell cellFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Cell c;
    c.column = o.value("column").toString();
    // 1 is a single column. A span of 0 or less is a valid stored value as well: placeCells
    // stretches such a cell up to the next one.
    c.span = o.value("span").toInt(1);
    c.name = o.value("name").toString();
    c.kind = enumFrom(o.value("kind"), BoxKindNames, BoxKind::Text);
    c.text = o.value("text").toString();
    c.source = o.value("source").toString();
    c.function = enumFrom(o.value("function"), FunctionNames, SummaryFunction::Sum);
    c.format = o.value("format").toString();
    if (o.contains("align")) {
        c.alignment = alignmentFromName(o.value("align").toString());
    }
    c.color = colorFrom(o.value("color"));
    return c;
}

QJsonObject rowJson(const GridRow &r)
{
    const GridRow d;
    QJsonObject o{{"height", r.height}};
    put(o, "visible", r.visible, d.visible, r.visible);
    put(o, "backColor", r.backColor, d.backColor, colorJson(r.backColor));
    put(o, "font", r.font, d.font, fontJson(r.font));
    if (!r.cells.isEmpty()) {
        QJsonArray cells;
        for (const Cell &c : r.cells) {
            cells.append(cellJson(c));
        }
        o.insert("cells", cells);
    }
    return o;
}

// The fallback counts as a whole only when the file has no object for the row. Once there is one,
// just the height is still taken from the fallback and the other keys use fixed defaults.
GridRow rowFrom(const QJsonValue &v, const GridRow &fallback = GridRow())
{
    if (!v.isObject()) {
        return fallback;
    }
    const QJsonObject o = v.toObject();
    GridRow r;
    r.height = o.value("height").toDouble(fallback.height);
    // This default is true even if the fallback row is hidden, so a "total" object without
    // "visible" shows the total. rowJson relies on that by writing the key only for a hidden row.
    r.visible = o.value("visible").toBool(true);
    r.backColor = colorFrom(o.value("backColor"));
    r.font = fontFrom(o.value("font"));
    for (const QJsonValue &c : o.value("cells").toArray()) {
        r.cells.append(cellFrom(c));
    }
    return r;
}

QJsonObject columnJson(const Column &c)
{
    const Column d;
    QJsonObject o{{"field", c.field}, {"caption", c.caption}, {"width", c.width}};
    put(o, "name", c.name, d.name, c.name);
    put(o, "align", c.alignment, d.alignment, alignmentName(c.alignment));
    put(o, "format", c.format, d.format, c.format);
    put(o, "visible", c.visible, d.visible, c.visible);
    return o;
}

Column columnFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Column c;
    c.name = o.value("name").toString();
    c.field = o.value("field").toString();
    c.caption = o.value("caption").toString();
    c.width = o.value("width").toDouble(80);
    if (o.contains("align")) {
        c.alignment = alignmentFromName(o.value("align").toString());
    }
    c.format = o.value("format").toString();
    c.visible = o.value("visible").toBool(true);
    return c;
}

// A default grid row of a group or the total as the grid's own defaults give it.
GridRow hiddenRow()
{
    // gridJson and gridFrom both use this row as the default of the total, and fromColumns starts
    // its total from it.
    GridRow r;
    r.visible = false;
    return r;
}

QJsonObject gridJson(const Grid &g)
{
    const Grid d;
    QJsonObject o;
    o.insert("titles", rowJson(g.titles));
    put(o, "repeatTitles", g.repeatTitles, d.repeatTitles, g.repeatTitles);
    o.insert("rowHeight", g.rowHeight);
    put(o, "font", g.font, d.font, fontJson(g.font));
    put(o, "altBackColor", g.altBackColor, d.altBackColor, colorJson(g.altBackColor));
    put(o, "lines", g.lines, d.lines, g.lines);
    put(o, "lineColor", g.lineColor, d.lineColor, colorJson(g.lineColor));
    QJsonArray columns;
    for (const Column &c : g.columns) {
        columns.append(columnJson(c));
    }
    o.insert("columns", columns);
    if (!g.groups.isEmpty()) {
        QJsonArray groups;
        for (const Group &gr : g.groups) {
            QJsonObject go{
                {"by", gr.byField}, {"header", rowJson(gr.header)}, {"footer", rowJson(gr.footer)}};
            put(go, "name", gr.name, QString(), gr.name);
            put(go, "pageBreakBefore", gr.pageBreakBefore, false, gr.pageBreakBefore);
            groups.append(go);
        }
        o.insert("groups", groups);
    }
    // A total equal to the hidden row is omitted, and gridFrom puts the same hidden row back.
    // Comparing with a plain GridRow instead would lose the hidden state of a grid without a
    // total.
    put(o, "total", g.total, hiddenRow(), rowJson(g.total));
    return o;
}

Grid gridFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Grid g;
    // The grid's own title row serves as the fallback, so a file without titles, or without their
    // height, keeps the default title height.
    g.titles = rowFrom(o.value("titles"), g.titles);
    g.repeatTitles = o.value("repeatTitles").toBool(true);
    g.rowHeight = o.value("rowHeight").toDouble(g.rowHeight);
    g.font = fontFrom(o.value("font"));
    g.altBackColor = colorFrom(o.value("altBackColor"));
    g.lines = o.value("lines").toBool(true);
    if (o.contains("lineColor")) {
        g.lineColor = colorFrom(o.value("lineColor"));
    }
    for (const QJsonValue &c : o.value("columns").toArray()) {
        g.columns.append(columnFrom(c));
    }
    // The order of the array is the nesting of the groups, the first being the outermost.
    for (const QJsonValue &gv : o.value("groups").toArray()) {
        const QJsonObject go = gv.toObject();
        Group gr;
        gr.name = go.value("name").toString();
        gr.byField = go.value("by").toString();
        gr.header = rowFrom(go.value("header"));
        gr.footer = rowFrom(go.value("footer"));
        gr.pageBreakBefore = go.value("pageBreakBefore").toBool(false);
        g.groups.append(gr);
    }
    g.total = rowFrom(o.value("total"), hiddenRow());
    return g;
}

QJsonObject pageJson(const PageSetup &p)
{
    const PageSetup d;
    QJsonObject o{{"paper", p.paper}};
    // Named papers are known by name alone, so the size in millimetres is stored only for a custom
    // one.
    if (p.paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        o.insert("size", QJsonArray{p.size.width(), p.size.height()});
    }
    put(o, "landscape", p.landscape, d.landscape, p.landscape);
    o.insert("margins",
             QJsonArray{p.margins.left(), p.margins.top(), p.margins.right(), p.margins.bottom()});
    put(o, "fitToWidth", p.fitToWidth, d.fitToWidth, p.fitToWidth);
    return o;
}

PageSetup pageFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    PageSetup p;
    p.paper = o.value("paper").toString(p.paper);
    const QJsonArray size = o.value("size").toArray();
    // An array of another length is ignored and the default size stays, so no half-read size gets
    // through. The margins below are treated alike, in the order left, top, right, bottom.
    if (size.size() == 2) {
        p.size = QSizeF(size.at(0).toDouble(), size.at(1).toDouble());
    }
    p.landscape = o.value("landscape").toBool(false);
    const QJsonArray m = o.value("margins").toArray();
    if (m.size() == 4) {
        p.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(),
                              m.at(3).toDouble());
    }
    p.fitToWidth = o.value("fitToWidth").toBool(true);
    return p;
}

// Width of the page between its margins, in pixels at 96 dpi.
double bodyWidth(const PageSetup &p)
{
    // A4 is the starting value and remains for any paper name not listed below, as well as for a
    // custom paper whose width or height is not positive.
    QSizeF mm(210, 297);
    const QString paper = p.paper.toUpper();
    if (paper == QLatin1String("A3")) {
        mm = QSizeF(297, 420);
    } else if (paper == QLatin1String("A5")) {
        mm = QSizeF(148, 210);
    } else if (paper == QLatin1String("B5")) {
        mm = QSizeF(176, 250);
    } else if (paper == QLatin1String("LETTER")) {
        mm = QSizeF(215.9, 279.4);
    } else if (paper == QLatin1String("LEGAL")) {
        mm = QSizeF(215.9, 355.6);
    } else if (paper == QLatin1String("CUSTOM") && !p.size.isEmpty()) {
        mm = p.size;
    }
    // Sizes are held upright, so landscape takes the height as the width. With side margins of 10
    // mm, A4 gives (210 - 20) * 96 / 25.4 = 718 pixels upright and 1046 in landscape, rounded down
    // so that nothing crosses the margin.
    const double width = p.landscape ? mm.height() : mm.width();
    return std::floor((width - p.margins.left() - p.margins.right()) * 96.0 / 25.4);
}

void shiftBoxes(Section &s, double dy)
{
    for (Box &b : s.boxes) {
        b.rect.translate(0, dy);
    }
    // The section grows by the same amount, so the boxes keep their distance from its lower edge
    // and the space opened at the top is free for new ones.
    s.height += dy;
}

Box textBox(const QString &name, const QString &text, const QRectF &rect, Qt::Alignment align)
{
    Box b;
    b.name = name;
    b.text = text;
    b.rect = rect;
    b.alignment = align | Qt::AlignVCenter;
    return b;
}

void addField(ReportTemplate &t, const QString &name, FieldType type)
{
    // A field already present, compared without case, keeps its place and its type. This lets the
    // add functions name a field that a column has already declared.
    if (t.fieldIndex(name) < 0) {
        t.fields.append({name, type});
    }
}

// The order keys are written in, so a file reads from the general to the particular; other
// keys follow in alphabetical order.
const QStringList TopKeyOrder{"format",     "version",    "title",        "page",
                              "font",       "fields",     "parameters",   "reportHeader",
                              "pageHeader", "pageFooter", "reportFooter", "grid"};
const QStringList KeyOrder{"name",   "kind",      "by",           "field",   "column", "caption",
                           "text",   "source",    "function",     "span",    "rect",   "width",
                           "height", "rowHeight", "type",         "value",   "format", "align",
                           "font",   "titles",    "repeatTitles", "columns", "groups", "header",
                           "footer", "total",     "cells",        "boxes"};

QStringList orderedKeys(const QJsonObject &o, const QStringList &order = KeyOrder)
{
    QStringList keys = o.keys();
    std::stable_sort(keys.begin(), keys.end(), [&order](const QString &a, const QString &b) {
        const qsizetype ia = order.indexOf(a);
        const qsizetype ib = order.indexOf(b);
        // A listed key goes before an unlisted one and two listed keys follow the list; only two
        // unlisted keys are compared by their text. With KeyOrder, "name" precedes "rect", and
        // "border" comes after both.
        if (ia >= 0 || ib >= 0) {
            return ia >= 0 && (ib < 0 || ia < ib);
        }
        return a < b;
    });
    return keys;
}

// Gives the value on one line with keys in KeyOrder. writeJson uses the result both to measure a
// value and as its final text when it fits.
QByteArray compactJson(const QJsonValue &v)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        QByteArrayList parts;
        for (const QString &key : orderedKeys(o)) {
            parts << compactJson(key) + ": " + compactJson(o.value(key));
        }
        return "{" + parts.join(", ") + "}";
    }
    if (v.isArray()) {
        QByteArrayList parts;
        for (const QJsonValue &item : v.toArray()) {
            parts << compactJson(item);
        }
        return "[" + parts.join(", ") + "]";
    }
    // QJsonDocument takes only an object or an array at its top, so a single value is wrapped in
    // an array and the two brackets are cut off again: 1.5 becomes [1.5] and then 1.5. Quoting and
    // escaping of strings are thus left to Qt.
    const QByteArray one = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return one.mid(1, one.size() - 2);
}

// Indented JSON whose small objects and arrays stay on one line: a box, a column or a field
// reads as one line of the file.
void writeJson(QByteArray &out, const QJsonValue &v, int indent, bool top = false)
{
    const QByteArray compact = compactJson(v);
    // Single values are never split. An object or array stays on one line while its indentation
    // and text come to at most 96 bytes: at indent 2, 92 bytes fit and 93 are broken up. Sizes are
    // UTF-8 bytes, so a Chinese character usually counts as three, and the key in front is not
    // counted.
    if ((!v.isObject() && !v.isArray()) || indent * 2 + compact.size() <= 96) {
        out += compact;
        return;
    }
    const QByteArray pad(indent * 2 + 2, ' ');
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        out += "[\n";
        for (qsizetype i = 0; i < a.size(); ++i) {
            out += pad;
            writeJson(out, a.at(i), indent + 1);
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        out += QByteArray(indent * 2, ' ') + "]";
        return;
    }
    const QJsonObject o = v.toObject();
    // The top-level order applies to the outermost object only; the recursive calls leave `top`
    // false and so use KeyOrder.
    const QStringList keys = orderedKeys(o, top ? TopKeyOrder : KeyOrder);
    out += "{\n";
    for (qsizetype i = 0; i < keys.size(); ++i) {
        out += pad + compactJson(keys.at(i)) + ": ";
        writeJson(out, o.value(keys.at(i)), indent + 1);
        out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    out += QByteArray(indent * 2, ' ') + "}";
}

} // namespace

// Both pointers may be null. A failure returns an empty template with the reason in *why; on
// success *why is left untouched. Apart from the checks made here, odd or missing values are
// replaced by defaults and do not count as failures.
ReportTemplate ReportTemplate::fromJson(const QByteArray &json, bool *ok, QString *why)
{
    const auto fail = [&](const QString &reason) {
        if (ok) {
            *ok = false;
        }
        if (why) {
            *why = reason;
        }
        return ReportTemplate();
    };
    // Tested before parsing so that the user reads that the file is empty, not a syntax error at
    // its first byte.
    if (json.trimmed().isEmpty()) {
        return fail(QStringLiteral("文件是空的。"));
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt counts the offset from 0 and the message from 1, so an error at offset 0 is reported
        // as byte 1.
        return fail(QStringLiteral("文件内容已损坏或不是报表模板（第 %1 个字节处：%2）。")
                        .arg(error.offset + 1)
                        .arg(error.errorString()));
    }
    // A document whose top is an array gives an empty object here and is turned away by the format
    // test that follows.
    const QJsonObject o = doc.object();
    if (o.value("format").toString() != FormatName) {
        return fail(QStringLiteral("文件不是本系统的报表模板。"));
    }
    ReportTemplate t;
    t.title = o.value("title").toString();
    t.page = pageFrom(o.value("page"));
    t.font = fontFrom(o.value("font"));
    // The position in this array becomes the field index by which Report addresses its values, so
    // the order is kept as it stands in the file.
    for (const QJsonValue &f : o.value("fields").toArray()) {
        t.fields.append(
            {f.toObject().value("name").toString(), fieldTypeFrom(f.toObject().value("type"))});
    }
    for (const QJsonValue &p : o.value("parameters").toArray()) {
        const QJsonObject po = p.toObject();
        const FieldType type = fieldTypeFrom(po.value("type"));
        // JSON has no date type and does not carry the declared one, so the stored value is passed
        // through coerce with the parameter's type.
        t.parameters.append(
            {po.value("name").toString(), type, coerce(type, po.value("value").toVariant())});
    }
    t.reportHeader = sectionFrom(o.value("reportHeader"));
    t.pageHeader = sectionFrom(o.value("pageHeader"));
    t.pageFooter = sectionFrom(o.value("pageFooter"));
    t.reportFooter = sectionFrom(o.value("reportFooter"));
    t.grid = gridFrom(o.value("grid"));
    if (ok) {
        *ok = true;
    }
    return t;
}

// The version, page, fields, four sections and grid are always written, whatever they hold; title,
// font and parameters appear only when they say something. The text ends with a newline.
QByteArray ReportTemplate::toJson() const
{
    QJsonObject o{{"format", FormatName}, {"version", FormatVersion}};
    put(o, "title", title, QString(), title);
    o.insert("page", pageJson(page));
    put(o, "font", font, FontSpec(), fontJson(font));
    QJsonArray fieldArray;
    for (const FieldDef &f : fields) {
        fieldArray.append(QJsonObject{{"name", f.name}, {"type", int(f.type)}});
    }
    o.insert("fields", fieldArray);
    if (!parameters.isEmpty()) {
        QJsonArray params;
        for (const ParameterDef &p : parameters) {
            params.append(QJsonObject{{"name", p.name},
                                      {"type", int(p.type)},
                                      {"value", QJsonValue::fromVariant(p.value)}});
        }
        o.insert("parameters", params);
    }
    o.insert("reportHeader", sectionJson(reportHeader));
    o.insert("pageHeader", sectionJson(pageHeader));
    o.insert("pageFooter", sectionJson(pageFooter));
    o.insert("reportFooter", sectionJson(reportFooter));
    o.insert("grid", gridJson(grid));
    QByteArray out;
    writeJson(out, o, 0, true);
    out += '\n';
    return out;
}

ReportTemplate ReportTemplate::load(const QString &path, bool *ok, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok) {
            *ok = false;
        }
        // The open call fails for a missing file and for an unreadable one alike; exists() tells
        // them apart for the message.
        if (error) {
            *error = file.exists() ? QStringLiteral("文件无法打开：") + file.errorString()
                                   : QStringLiteral("文件不存在。");
        }
        return {};
    }
    return fromJson(file.readAll(), ok, error);
}

bool ReportTemplate::save(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the previous template intact. The conditions run in this order, and the first
    // failure skips the rest.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

// Compares without case and returns the first match, so of two fields with the same name only the
// first is reachable by name. Gives -1 when there is none.
int ReportTemplate::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

int Grid::columnIndex(const QString &name) const
{
    QStringList names;
    QStringList fieldNames;
    for (const Column &c : columns) {
        names << c.cellName();
        fieldNames << c.field;
    }
    // Cell names are searched through all columns before any field name. If one column shows field
    // Qty under the name Qty2 and another is named Qty, then "Qty" finds the second one.
    const int i = indexOfName(names, name);
    return i >= 0 ? i : indexOfName(fieldNames, name);
}

Qt::Alignment Grid::cellAlignment(const Cell &cell) const
{
    // Only the horizontal part decides: first the cell's own, then that of its column, then left.
    // A cell with just a vertical flag therefore still follows its column.
    Qt::Alignment a = cell.alignment & Qt::AlignHorizontal_Mask;
    if (!a) {
        const int c = columnIndex(cell.column);
        a = c >= 0 ? columns.at(c).alignment & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    }
    return a ? a : Qt::AlignLeft;
}

// Works in positions among the visible columns, so a hidden column takes no part in a span. The
// result holds column indexes again, and the range from first to last may enclose hidden columns:
// with column 1 of three hidden, a cell at column 0 with span 2 runs from 0 to 2.
QList<Grid::CellPlace> Grid::placeCells(const GridRow &row) const
{
    QList<int> visible; // column index of each visible position
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (columns.at(c).visible) {
            visible.append(int(c));
        }
    }
    // (position, cell) of every cell that starts at a visible column, left to right.
    QList<std::pair<int, int>> starts;
    for (qsizetype i = 0; i < row.cells.size(); ++i) {
        // An unknown column gives -1, which is never in the list, so such a cell is dropped just
        // like one that starts at a hidden column.
        const int position = int(visible.indexOf(columnIndex(row.cells.at(i).column)));
        if (position >= 0) {
            starts.append({position, int(i)});
        }
    }
    // The sort has to be stable: cells of one column keep the row's order, which decides the one
    // that survives the removal of duplicates.
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Two cells in one column: the first wins.
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](const auto &a, const auto &b) { return a.first == b.first; }),
                 starts.end());
    QList<CellPlace> places;
    for (qsizetype k = 0; k < starts.size(); ++k) {
        const auto [position, cell] = starts.at(k);
        const int next = k + 1 < starts.size() ? starts.at(k + 1).first : int(visible.size());
        const int span = row.cells.at(cell).span;
        // A cell ends before the next cell and at the last visible column, whatever its span. With
        // five visible columns, a cell at 0 with span 0 and one at 3 with span 4 cover 0 to 2 and
        // 3 to 4. Starts are distinct and rising, so `end` is beyond `position` and `end - 1` is a
        // valid index.
        const int end = span <= 0 ? next : std::min(next, position + span);
        places.append({cell, visible.at(position), visible.at(end - 1)});
    }
    return places;
}

// Reads "field:caption:width:type:format:flags", of which only the field is required, for example
// "Qty:Quantity:60:int::sum". The format cannot contain a colon, since the text is split at each
// one. *spec is written only when every part was understood.
bool ReportTemplate::ColumnSpec::parse(const QString &text, ColumnSpec *spec)
{
    static const std::pair<const char *, FieldType> typeNames[] = {
        {"text", FieldType::Text},    {"1", FieldType::Text},      {"int", FieldType::Integer},
        {"2", FieldType::Integer},    {"float", FieldType::Float}, {"3", FieldType::Float},
        {"bool", FieldType::Boolean}, {"5", FieldType::Boolean},   {"date", FieldType::DateTime},
        {"6", FieldType::DateTime}};
    const QStringList parts = text.split(u':');
    ColumnSpec column;
    column.field = parts.value(0);
    // The field name stands in for a caption that is left off the end. An empty caption between
    // two colons stays empty.
    column.caption = parts.value(1, column.field);
    bool ok = !column.field.isEmpty();
    // An empty width keeps the default of ColumnSpec; text that is not a number fails the whole
    // spec.
    if (!parts.value(2).isEmpty()) {
        bool number = false;
        column.width = parts.value(2).toDouble(&number);
        ok = ok && number;
    }
    const QString type = parts.value(3).toLower();
    if (!type.isEmpty()) {
        const auto *known = std::find_if(std::begin(typeNames), std::end(typeNames),
                                         [&type](const auto &t) { return type == t.first; });
        ok = ok && known != std::end(typeNames);
        if (known != std::end(typeNames)) {
            column.type = known->second;
        }
    }
    column.format = parts.value(4);
    // Flags are compared exactly, without trimming or change of case, and unknown ones are
    // ignored.
    const QStringList flags = parts.value(5).split(u',', Qt::SkipEmptyParts);
    column.sum = flags.contains(QLatin1String("sum"));
    column.visible = !flags.contains(QLatin1String("hidden"));
    if (ok) {
        *spec = column;
    }
    return ok;
}

ReportTemplate ReportTemplate::fromColumns(const QList<ColumnSpec> &specs, const QString &title,
                                           const PageSetup &page)
{
    ReportTemplate t;
    t.title = title;
    t.page = page;
    t.grid.titles.font.bold = true;
    t.grid.titles.backColor = QColor(0xEE, 0xF4, 0xFD);
    t.grid.titles.height = 26;
    t.grid.total = hiddenRow();
    t.grid.total.font.bold = true;
    for (const ColumnSpec &s : specs) {
        // Two specs for the same field give two columns but a single field, with the type of the
        // first.
        addField(t, s.field, s.type);
        Column c;
        c.field = s.field;
        c.caption = s.caption;
        c.width = s.width;
        c.format = s.format;
        c.visible = s.visible;
        const bool number = s.type == FieldType::Integer || s.type == FieldType::Float;
        // Numbers go to the right so that their digits line up, dates and booleans to the centre,
        // text to the left.
        c.alignment = number ? Qt::AlignRight
                             : (s.type == FieldType::DateTime || s.type == FieldType::Boolean
                                    ? Qt::AlignHCenter
                                    : Qt::AlignLeft);
        t.grid.columns.append(c);
        // The first summed column is what makes the total row visible; a list without one keeps it
        // hidden. A sum of Qty gets the cell name Qty_TOTAL.
        if (s.sum) {
            Cell sum;
            sum.column = s.field;
            sum.name = s.field + QStringLiteral("_TOTAL");
            sum.kind = BoxKind::Summary;
            sum.source = s.field;
            sum.format = s.format;
            t.grid.total.cells.append(sum);
            t.grid.total.visible = true;
        }
    }
    if (t.grid.total.visible) {
        for (const Column &c : std::as_const(t.grid.columns)) {
            if (c.visible) {
                // The caption goes into the first visible column unless the first sum already
                // belongs there. Reading first() needs no test for an empty list, because the row
                // turns visible only together with an added cell.
                if (t.grid.total.cells.first().column != c.field) {
                    Cell caption;
                    caption.column = c.field;
                    caption.text = QStringLiteral("合计");
                    t.grid.total.cells.prepend(caption);
                }
                break;
            }
        }
    }
    // A list much wider than a portrait page goes landscape: narrowed to a portrait page its
    // columns would wrap most of their texts over several lines.
    double columns = 0;
    for (const Column &c : std::as_const(t.grid.columns)) {
        columns += c.visible ? c.width : 0;
    }
    // With a body width of 718 pixels the limit is 897.5: columns adding up to 900 turn the page,
    // 850 do not and are left to the upright page.
    if (!t.page.landscape && columns > bodyWidth(t.page) * 1.25) {
        t.page.landscape = true;
    }
    // Measured again after the choice of orientation, since the title and footer boxes have to
    // span the final page.
    const double width = bodyWidth(t.page);
    if (!title.isEmpty()) {
        Box b = textBox(QStringLiteral("Title"), title, QRectF(0, 4, width, 34), Qt::AlignHCenter);
        b.font.size = 16;
        b.font.bold = true;
        t.reportHeader.boxes.append(b);
        t.reportHeader.height = 44;
    }
    t.pageFooter.height = 24;
    Box date = textBox(QStringLiteral("PrintDate"), QStringLiteral("打印日期：[#Date#]"),
                       QRectF(0, 2, width / 2, 20), Qt::AlignLeft);
    // The two footer boxes share one line, each taking half the width. Their placeholders are
    // system variables, which Report::resolve answers.
    Box pages = textBox(QStringLiteral("PageNumber"),
                        QStringLiteral("第 [#PageNumber#] 页 共 [#PageCount#] 页"),
                        QRectF(width / 2, 2, width / 2, 20), Qt::AlignRight);
    t.pageFooter.boxes = {date, pages};
    return t;
}

// Adds the two date fields and one line at the bottom of the report header. The window has to fill
// the fields under exactly these names, as the placeholders refer to them. The box takes its width
// from the page as it is now, so orientation and margins are to be set first.
void ReportTemplate::addDateRange()
{
    addField(*this, QStringLiteral("FristDate"), FieldType::DateTime);
    addField(*this, QStringLiteral("LastDate"), FieldType::DateTime);
    const double y = reportHeader.height;
    reportHeader.boxes.append(
        textBox(QStringLiteral("DateRange"),
                QStringLiteral("日期：[#FristDate:yyyy-MM-dd#] 至 [#LastDate:yyyy-MM-dd#]"),
                QRectF(0, y, bodyWidth(page), 22), Qt::AlignLeft));
    // 22 pixels of text and 4 of space: below a title header of 44 the line starts at 44 and the
    // header becomes 70 high.
    reportHeader.height = y + 26;
}

void ReportTemplate::addCompanyHeader()
{
    const QStringList names{"TxtCompanyCN",  "TxtCompanyEN",  "TxtCompanyCallUser",
                            "TxtCompanyTel", "TxtCompanyFax", "TxtCompanyAddress"};
    for (const QString &n : names) {
        addField(*this, n, FieldType::Text);
    }
    const double width = bodyWidth(page);
    // Makes room for the three lines placed above, 28 + 20 + 22 = 70 pixels, plus a gap of 4. As
    // everything already there moves along, this can be called before or after addDateRange with
    // the same layout: with a title, the date line ends up at 118 either way.
    shiftBoxes(reportHeader, 74);
    Box cn = textBox(QStringLiteral("TxtCompanyCN"), QString(), QRectF(0, 0, width, 28),
                     Qt::AlignHCenter);
    cn.kind = BoxKind::Field;
    cn.source = QStringLiteral("TxtCompanyCN");
    cn.font.size = 14;
    cn.font.bold = true;
    // The copy takes over the field kind and the centring; name, source, position and font are
    // then replaced.
    Box en = cn;
    en.name = en.source = QStringLiteral("TxtCompanyEN");
    en.rect = QRectF(0, 28, width, 20);
    en.font = FontSpec();
    Box contact = textBox(QStringLiteral("CompanyContact"),
                          QStringLiteral("地址：[#TxtCompanyAddress#]  电话：[#TxtCompanyTel#]  "
                                         "传真：[#TxtCompanyFax#]  联系人：[#TxtCompanyCallUser#]"),
                          QRectF(0, 48, width, 22), Qt::AlignHCenter);
    reportHeader.boxes = QList<Box>{cn, en, contact} + reportHeader.boxes;
}

// Each call adds a group inside those added before, so the outermost comes first. The footer is
// built from the total row as it stands now, and cells added to the total later do not reach it.
void ReportTemplate::addGroup(const QString &byField, const QString &caption)
{
    addField(*this, byField, FieldType::Text);
    QString firstColumn;
    for (const Column &c : std::as_const(grid.columns)) {
        if (c.visible) {
            firstColumn = c.cellName();
            break;
        }
    }
    Group g;
    g.name = QStringLiteral("Group%1").arg(grid.groups.size() + 1);
    g.byField = byField;
    g.header.font.bold = true;
    Cell head;
    head.column = firstColumn;
    // As the only cell of the row, a span of 0 lets the heading run across all columns from the
    // first visible one to the last.
    head.span = 0;
    head.text = caption + QStringLiteral("：[#") + byField + QStringLiteral("#]");
    g.header.cells.append(head);
    g.footer.font.bold = true;
    // Each cell is taken by value because it is changed for the footer while the total row keeps
    // its own: Qty_TOTAL becomes Qty_SUM here, and the caption for the total becomes the one for a
    // subtotal.
    for (Cell c : std::as_const(grid.total.cells)) {
        if (c.kind == BoxKind::Summary) {
            c.name = c.source + QStringLiteral("_SUM");
        } else if (c.kind == BoxKind::Text) {
            c.text = QStringLiteral("小计");
        }
        g.footer.cells.append(c);
    }
    // Without summed columns there is nothing to copy, and the group then shows a header only.
    g.footer.visible = !g.footer.cells.isEmpty();
    grid.groups.append(g);
}

double pageBodyWidth(const PageSetup &page)
{
    return bodyWidth(page);
}

} // namespace report
