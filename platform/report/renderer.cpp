#include "platform/report/renderer.h"

#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {
namespace {

constexpr double Padding = 3;          // between a cell's lines and its text
constexpr double MmToPx = 96.0 / 25.4; // the template's millimetres to pixels at 96 dpi
constexpr double PointToPx = 96.0 / 72.0;
constexpr int MaxDepth = 4; // sub-reports within sub-reports
constexpr double Unbounded = std::numeric_limits<double>::max();

// A font drawn with lines (underlined, overlined, struck out): the text layout draws them, the
// glyphs alone do not.
bool drawsLines(const QFont &font)
{
    return font.underline() || font.overline() || font.strikeOut();
}

QPageSize pageSizeOf(const PageSetup &page)
{
    const QString paper = page.paper.toUpper();
    if (paper == QLatin1String("CUSTOM") && !page.size.isEmpty()) {
        return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    static const QHash<QString, QPageSize::PageSizeId> ids{
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
        {"B5", QPageSize::B5}, {"LETTER", QPageSize::Letter}, {"LEGAL", QPageSize::Legal}};
    return QPageSize(ids.value(paper, QPageSize::A4));
}

// Qt's PDF writer (the printer's too) compresses each page it finishes through two buffers of
// 16 MiB that it takes and frees again. glibc's own adaptive thresholds stop just short of keeping
// them (they would trim the heap's top above twice one buffer, and a page frees two buffers and
// the compressor's state): every page handed 32 MiB back to the system and faulted it in anew,
// half the time of a long report's PDF. The thresholds are set once to the values that adaptation
// tops out at, so the heap keeps the page buffers from one page to the next.
void keepPageBuffers()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        constexpr int Mapped = 32 * 1024 * 1024; // glibc's ceiling for its adaptive threshold
        return mallopt(M_MMAP_THRESHOLD, Mapped) == 1 && mallopt(M_TRIM_THRESHOLD, 2 * Mapped) == 1;
    }();
    Q_UNUSED(kept);
#endif
}

// A piece of a grid row: the columns first..last (indexes into the template's columns) and
// the cell drawn there, -1 for an empty piece.
struct Segment
{
    int first;
    int last;
    int cell;
};

// Where one report's grid lies on the page (the main report, or a sub-report in its slot).
struct GridPlace
{
    Report *report = nullptr;
    double x = 0;
    double width = 0;
    QList<double> left;   // of each column, from x
    QList<double> widths; // 0 for a hidden column
    bool hasColumns = false;
    QList<bool> shrinks; // columns of numbers, dates and truth values: shrunk, not wrapped
    int titlesItem = -1;
    QFont measuring;                         // the detail rows' font on the measuring device
    std::array<double, 0x7f - 0x20> ascii{}; // its advances of printable ASCII
    QList<QHash<QString, double>> needs;     // of each column: the row height a text needs
    QHash<const GridRow *, QList<Segment>> segments;

    const QList<Segment> &segmentsOf(const GridRow &row)
    {
        auto it = segments.find(&row);
        if (it != segments.end()) {
            return *it;
        }
        const QList<Column> &columns = report->reportTemplate().grid.columns;
        QList<Segment> list;
        QList<int> cellAt(columns.size(), -1);
        QList<int> lastAt(columns.size(), -1);
        for (const Grid::CellPlace &place : report->reportTemplate().grid.placeCells(row)) {
            cellAt[place.first] = place.cell;
            lastAt[place.first] = place.last;
        }
        for (int c = 0; c < int(columns.size()); ++c) {
            if (!columns.at(c).visible) {
                continue;
            }
            if (cellAt.at(c) >= 0) {
                list.append({c, lastAt.at(c), cellAt.at(c)});
                c = lastAt.at(c);
            } else {
                list.append({c, c, -1});
            }
        }
        return *segments.insert(&row, list);
    }
};

// A cell's text shaped and laid out on one line, as drawText(rect, TextSingleLine) would.
struct LaidText
{
    QTextLayout layout;
    // Its glyphs, a run for each font they come from (Latin, Chinese), placed from the text's
    // top left; none for a text drawn by its layout.
    QList<QGlyphRun> runs;
    double width = 0;
    double height = 0;
    // What a QTextLayout line of the text measures, as a fitted text is placed by: its natural
    // width (without blanks at its end, with what its last glyph reaches past its advance) and
    // its height in whole pixels; a width below 0 when that is not known.
    double lineWidth = 0;
    double lineHeight = 0;

    void draw(QPainter &p, const QPointF &topLeft) const
    {
        for (const QGlyphRun &run : runs) {
            p.drawGlyphRun(topLeft, run);
        }
    }
};

// Cell texts laid out once per column and font and drawn from there: the same goods, date or
// audit text down a column is shaped once, not on every row. A column whose texts hardly ever
// repeat (numbers of documents) stops keeping them and lays each out in one scratch layout.
class CellTexts
{
public:
    // Places other than the detail rows' columns (titles, group rows, boxes) number theirs from
    // here. Their texts are drawn one at a time, by their layouts unless they need no shaping;
    // the columns' glyphs go to the writer in batches of one font (paintCellTexts).
    static constexpr quint32 FreeTexts = 0x80000000u;

    // `column`: a column of the detail rows, or FreeTexts and a number that keeps a place's
    // texts together.
    const LaidText &get(QPainter &p, int fontId, quint32 column, const QString &text)
    {
        std::unique_ptr<Column> &slot = m_columns[(quint64(quint32(fontId)) << 32) | column];
        if (!slot) {
            slot = std::make_unique<Column>();
        }
        Column &c = *slot;
        if (c.keeping) {
            if (LaidText *cached = c.texts.object(text)) {
                ++c.hits;
                return *cached;
            }
            if (++c.misses == TrialTexts && c.hits < TrialTexts / 4) {
                c.keeping = false; // what it keeps goes when the page is done
            }
        }
        // A full column keeps what it has until the page is done: the texts of the page being
        // collected must stay where they are until it is drawn.
        if (!c.keeping || c.texts.size() >= c.texts.maxCost()) {
            // Kept until the page is done (newPage), then laid out anew for the next one.
            if (m_scratchUsed == m_scratch.size()) {
                m_scratch.push_back(std::make_unique<LaidText>());
            }
            LaidText &laid = *m_scratch[m_scratchUsed++];
            layOut(laid, p, fontId, text, column & FreeTexts);
            return laid;
        }
        auto *laid = new LaidText;
        layOut(*laid, p, fontId, text, column & FreeTexts);
        c.texts.insert(text, laid);
        return *laid;
    }

    void clear()
    {
        m_columns.clear();
        m_rawFonts.clear();
    }
    // The texts of the page are drawn: those of columns that keep none may be laid out again.
    void pageDone()
    {
        m_scratchUsed = 0;
        for (auto &[key, column] : m_columns) {
            if (!column->keeping) {
                column->texts.clear();
            } else if (column->texts.size() >= MaxTexts) {
                // The texts least lately drawn make room for those of the pages to come: a list
                // in order of its goods shows each name on a few rows, then no more.
                column->texts.setMaxCost(MaxTexts / 2);
                column->texts.setMaxCost(MaxTexts);
            }
        }
    }

    // Where a laid-out text goes in a rect with an alignment (vertically centred unless the
    // alignment says top or bottom).
    static QRectF place(const LaidText &laid, const QRectF &rect, int alignment)
    {
        double x = 0;
        if (alignment & Qt::AlignRight) {
            x = rect.width() - laid.width;
        } else if (alignment & Qt::AlignHCenter) {
            x = (rect.width() - laid.width) / 2;
        }
        double y = 0;
        if (alignment & Qt::AlignBottom) {
            y = rect.height() - laid.height;
        } else if (!(alignment & Qt::AlignTop)) {
            y = (rect.height() - laid.height) / 2;
        }
        return QRectF(rect.x() + x, rect.y() + y, laid.width, laid.height);
    }

private:
    static constexpr int MaxTexts = 256;   // kept per column
    static constexpr int TrialTexts = 512; // texts a column is given to show it repeats

    struct Column
    {
        QCache<QString, LaidText> texts{MaxTexts};
        int hits = 0;
        int misses = 0;
        bool keeping = true;
    };

    // `freeText`: a text of a place other than the detail rows' columns (FreeTexts), drawn just
    // as its text layout draws it.
    void layOut(LaidText &laid, QPainter &p, int fontId, const QString &text, bool freeText)
    {
        if (layOutPlain(laid, p, fontId, text, freeText)) {
            return;
        }
        QString single = text;
        for (QChar &c : single) {
            if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator) {
                c = u' ';
            }
        }
        laid.layout.setCacheEnabled(true); // its glyphs and drawing come from this shaping
        laid.layout.setText(single);
        laid.layout.setFont(p.font());
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        laid.layout.setTextOption(option);
        laid.layout.beginLayout();
        QTextLine line = laid.layout.createLine();
        laid.width = laid.height = 0;
        if (line.isValid()) {
            line.setLineWidth(std::numeric_limits<float>::max() / 4);
            line.setPosition(QPointF(0, 0));
            laid.width = line.naturalTextWidth();
            laid.height = line.height();
        }
        laid.layout.endLayout();
        if (freeText) {
            laid.runs.clear();
        } else {
            laid.runs = laid.layout.glyphRuns();
        }
        laid.lineWidth = laid.width;
        laid.lineHeight = laid.height;
    }

    // Numbers, codes and dates (printable ASCII the font's first family holds) need no
    // shaping: their glyphs and advances come straight from the font, which spares most of
    // the work on the texts that never repeat (ids, document numbers, amounts).
    bool layOutPlain(LaidText &laid, QPainter &p, int fontId, const QString &text, bool freeText)
    {
        if (drawsLines(p.font())) {
            return false;
        }
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
                return false;
            }
        }
        auto found = m_rawFonts.find(fontId);
        if (found == m_rawFonts.end()) {
            found = m_rawFonts.emplace(fontId, std::make_unique<PlainFont>(p.font())).first;
        }
        PlainFont &font = *found->second;
        if (!font.raw.isValid() || text.isEmpty()) {
            return false;
        }
        QList<quint32> glyphs(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            glyphs[i] = font.glyphs[text.at(i).unicode() - 0x20];
            if (glyphs[i] == 0) {
                return false;
            }
        }
        if (freeText && !font.shapedAsPlain(p, text)) {
            return false;
        }
        QList<QPointF> positions(text.size());
        QPointF at(0, font.ascent);
        for (qsizetype i = 0; i < text.size(); ++i) {
            positions[i] = at;
            at.rx() += i + 1 < text.size() ? font.kernedAdvance(text.at(i), text.at(i + 1))
                                           : font.advances[text.at(i).unicode() - 0x20];
        }
        if (laid.runs.size() != 1) {
            laid.runs = {QGlyphRun()};
        }
        QGlyphRun &run = laid.runs.first();
        run.setRawFont(font.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        laid.width = at.x();
        laid.height = font.ascent + font.descent;
        laid.lineWidth = text.endsWith(u' ') ? -1 : at.x() + font.overhang(p, text.back());
        laid.lineHeight = std::ceil(laid.height);
        return true;
    }

    // The first family of a font: its glyphs and advances of printable ASCII, and how the text
    // layout places them, learnt from characters on their own and in pairs as they first come:
    // the font's kerning of a pair, how far a line ending in a character reaches past its advance
    // (the ink of "T" or "f" beyond it), and whether the layout shapes a pair just as those place
    // it (not "fi", one glyph, nor "-A", closer than the kerning table says).
    struct PlainFont
    {
        static constexpr int Count = 0x7f - 0x20;
        QRawFont raw;
        double ascent = 0;
        double descent = 0;
        std::array<quint32, Count> glyphs{}; // 0: none in the font
        std::array<double, Count> advances{};
        std::array<double, Count> overhangs; // -1: not yet
        std::vector<double> kerned;          // advance before the next character; NaN: not yet
        std::vector<qint8> pairs;            // 1: shaped as placed here, 0: not, -1: not yet

        explicit PlainFont(const QFont &font)
            : raw(QRawFont::fromFont(font)), kerned(size_t(Count * Count), std::nan("")),
              pairs(size_t(Count * Count), -1)
        {
            overhangs.fill(-1);
            if (!raw.isValid()) {
                return;
            }
            ascent = raw.ascent();
            descent = raw.descent();
            QString all;
            for (int c = 0x20; c < 0x7f; ++c) {
                all.append(QChar(c));
            }
            const QList<quint32> indexes = raw.glyphIndexesForString(all);
            if (indexes.size() != Count) {
                raw = QRawFont();
                return;
            }
            const QList<QPointF> widths = raw.advancesForGlyphIndexes(indexes);
            for (int c = 0; c < Count; ++c) {
                glyphs[size_t(c)] = indexes.at(c);
                advances[size_t(c)] = widths.at(c).x();
            }
        }

        static QTextLayout *laidOut(QTextLayout &layout)
        {
            layout.beginLayout();
            layout.createLine().setLineWidth(std::numeric_limits<float>::max() / 4);
            layout.endLayout();
            return &layout;
        }

        static size_t pair(QChar a, QChar b)
        {
            return size_t((a.unicode() - 0x20) * Count + (b.unicode() - 0x20));
        }

        double kernedAdvance(QChar a, QChar b)
        {
            double &known = kerned[pair(a, b)];
            if (std::isnan(known)) {
                known = raw.advancesForGlyphIndexes(
                               {glyphs[a.unicode() - 0x20], glyphs[b.unicode() - 0x20]},
                               QRawFont::KernedAdvances)
                            .constFirst()
                            .x();
            }
            return known;
        }

        double overhang(QPainter &p, QChar c)
        {
            double &known = overhangs[c.unicode() - 0x20];
            if (known < 0) {
                QTextLayout one(QString(c), p.font());
                known = std::max(0.0, laidOut(one)->lineAt(0).naturalTextWidth() -
                                          advances[c.unicode() - 0x20]);
            }
            return known;
        }

        bool shapedAsPlain(QPainter &p, const QString &text)
        {
            for (qsizetype i = 1; i < text.size(); ++i) {
                qint8 &known = pairs[pair(text.at(i - 1), text.at(i))];
                if (known < 0) {
                    QTextLayout two(text.mid(i - 1, 2), p.font());
                    const QList<QGlyphRun> runs = laidOut(two)->glyphRuns();
                    const QList<quint32> expected{glyphs[text.at(i - 1).unicode() - 0x20],
                                                  glyphs[text.at(i).unicode() - 0x20]};
                    known = runs.size() == 1 && runs.at(0).glyphIndexes() == expected &&
                            runs.at(0).positions().at(1).x() - runs.at(0).positions().at(0).x() ==
                                kernedAdvance(text.at(i - 1), text.at(i));
                }
                if (!known) {
                    return false;
                }
            }
            return true;
        }
    };
    std::unordered_map<int, std::unique_ptr<PlainFont>> m_rawFonts;
    std::unordered_map<quint64, std::unique_ptr<Column>> m_columns;
    std::vector<std::unique_ptr<LaidText>> m_scratch;
    size_t m_scratchUsed = 0;
};

constexpr double MinScale = 0.5;   // the smallest a text shrinks to, of its font's size
constexpr double CodeScale = 0.65; // the smallest a code shrinks to before it wraps
constexpr double LinePadding = 2;  // above and below the lines of a grown row
constexpr double Slack = 0.5;      // of a pixel, for rounding

// How far a text shrinks to stay on one line before it wraps: a number (of a column of
// numbers, dates or truth values) as far as any text, as one split over lines misleads; a code, a
// telephone, account or tax number, a mail or web address (ASCII without blanks) while it
// stays easily read; other text not at all (it wraps at its words).
double shrinkLimit(const QString &text, bool number)
{
    if (number) {
        return MinScale;
    }
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() > 0x7e) {
            return 1;
        }
    }
    return CodeScale;
}

// A text laid out to fit a box: on one line at its font's size when it fits; else shrunk to
// one line as far as its kind allows (shrinkLimit); else wrapped at its words (or inside a
// word too long for a line); what still does not fit shrinks, wrapped, until it does. Only a
// text that does not fit at MinScale either is cut, and says so.
struct FittedText
{
    QTextLayout layout;
    QSizeF size; // what the lines take; they are placed from (0, 0) in a box of the width given
    double scale = 1;
    bool cut = false;

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            out.append(layout.text().mid(line.textStart(), line.textLength()));
        }
        return out;
    }

    // Where the lines go in a box with an alignment (vertically centred unless it says top or
    // bottom).
    QPointF origin(const QRectF &box, int alignment) const
    {
        double y = 0;
        if (alignment & Qt::AlignBottom) {
            y = box.height() - size.height();
        } else if (!(alignment & Qt::AlignTop)) {
            y = (box.height() - size.height()) / 2;
        }
        return QPointF(box.x(), box.y() + std::max(0.0, y));
    }

    QRectF bounds(const QRectF &box, int alignment) const
    {
        double left = Unbounded;
        double right = -Unbounded;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            left = std::min(left, line.x());
            right = std::max(right, line.x() + line.naturalTextWidth());
        }
        if (left > right) {
            return {};
        }
        const QPointF at = origin(box, alignment);
        return QRectF(at.x() + left, at.y(), right - left, size.height());
    }

    // Lays the text out in `font` at `scale`, wrapped to `width` or on one line, each line placed
    // in the width as the alignment says.
    void layOut(const QFont &font, const QString &text, double atScale, double width, bool wrap,
                int alignment)
    {
        QFont f(font);
        if (atScale != 1) {
            f.setPointSizeF(font.pointSizeF() * atScale);
        }
        scale = atScale;
        layout.setCacheEnabled(true); // drawn from its shaping, not shaped again
        layout.clearLayout();
        layout.setFont(f);
        layout.setText(text);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        double w = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(wrap ? width : std::numeric_limits<float>::max() / 4);
            const double natural = line.naturalTextWidth();
            double x = 0;
            if (alignment & Qt::AlignRight) {
                x = width - natural;
            } else if (alignment & Qt::AlignHCenter) {
                x = (width - natural) / 2;
            }
            line.setPosition(QPointF(std::max(0.0, x), y));
            y += line.height();
            w = std::max(w, natural);
        }
        layout.endLayout();
        size = QSizeF(w, y);
    }

    void fit(const QFont &font, const QString &given, const QSizeF &box, int alignment,
             double shrinkTo)
    {
        // Line breaks of a remark are kept where the text wraps; on one line they are blanks.
        QString text = given;
        text.remove(u'\r');
        const bool breaks = text.contains(u'\n');
        text.replace(u'\n', QChar::LineSeparator);
        const auto fits = [&] {
            return size.width() <= box.width() + Slack && size.height() <= box.height() + Slack;
        };
        cut = false;
        if (!breaks) {
            layOut(font, text, 1, box.width(), false, alignment);
            if (fits()) {
                return;
            }
            if (size.width() > 0) {
                const double s = box.width() / size.width() * 0.98;
                if (s >= shrinkTo && s < 1) {
                    layOut(font, text, s, box.width(), false, alignment);
                    if (fits()) {
                        return;
                    }
                }
            }
        }
        for (double s = 1; s > MinScale - 0.001; s -= 0.05) {
            layOut(font, text, std::max(s, MinScale), box.width(), true, alignment);
            if (fits()) {
                return;
            }
        }
        cut = true;
    }
};

// The device texts are measured on while the pages are laid out, before any is painted: 96 dpi,
// the pixels of the templates (the painter is scaled to them on every device).
const QPaintDevice *measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

class PageLayout
{
public:
    PageLayout(Report &report, const QSizeF &pageSize, const QMarginsF &marginsMm);
    int pageCount() const { return int(m_pages.size()); }
    void paint(QPainter &painter, double dpi, int page);
    void setLog(QList<LaidOutText> *log) { m_log = log; }
    int cutTexts() const { return m_cut; }

private:
    enum class ItemKind { SectionPart, Titles, BandRow };
    struct Item
    {
        ItemKind kind;
        int grid;
        double height;
        FormattedSection::Kind section = FormattedSection::ReportHeader;
        double top = 0;  // the section's y that lands at the item's top
        double from = 0; // boxes whose top lies in [from, to)
        double to = 0;
        int band = -1;
    };
    struct Placed
    {
        int item;
        double y;
    };
    struct Page
    {
        QList<Placed> placed;
        int firstRecord = -1;
        int lastRecord = -1;
    };

    void flow(Report &report, double x, double width, int depth);
    void sectionFlow(int grid, FormattedSection::Kind kind, int depth);
    void paginate();
    double bandHeight(GridPlace &g, int band);
    double growBoxes(Report &report, const Section &s, FormattedSection::Kind kind);
    // Where a box of a free section lies, grown or moved down by the texts above it.
    QRectF rectOf(const Box &box) const { return m_grown.value(&box, box.rect); }

    // The painter takes the font a template asks for, resolved once per font; its number keys the
    // text cache.
    int useFont(QPainter &p, const FontSpec &spec, const Report &report);
    // A section, or the part of it that falls on one page: where it goes and what it shows.
    struct SectionPlace
    {
        FormattedSection::Kind kind;
        QRectF area;              // on the page
        double top = 0;           // the section's y that lands at the area's top
        double from = -Unbounded; // the boxes whose top lies in [from, to)
        double to = Unbounded;
        // The record the section is formatted with.
        int record = -1;
    };
    void paintSection(QPainter &p, Report &report, const SectionPlace &place, int page);
    void paintBox(QPainter &p, const Report &report, const Box &box, const QRectF &rect,
                  const QString &text, const QColor &color);
    void paintTitles(QPainter &p, GridPlace &g, double y);
    void paintBand(QPainter &p, GridPlace &g, int band, double y, double height);
    // Draws a text fitted to its box in the painter's font (FittedText), and notes it. `font`:
    // the painter's font as useFont numbered it.
    void drawFitted(QPainter &p, int font, const QString &name, const QString &text,
                    const QRectF &box, int alignment, double shrinkTo);
    bool drawOnOneLine(QPainter &p, int font, const QString &name, const QString &text,
                       const QRectF &box, int alignment, double shrinkTo);
    int scaledFont(int font, double scale);
    void note(const QString &name, const QString &text, const QStringList &lines, const QRectF &box,
              const QRectF &bounds, double scale, bool cut);
    void paintLines(QPainter &p, const GridPlace &g, const QList<QRectF> &rects) const;
    void usePen(QPainter &p, const QColor &color);
    void paintCellTexts(QPainter &p);

    Report &m_report;
    QList<GridPlace> m_grids;
    QList<Item> m_items;
    QList<Page> m_pages;
    double m_left = 0;
    double m_width = 0;
    double m_headerTop = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_footerTop = 0;
    double m_dpi = 96;
    QHash<std::pair<const void *, const void *>, int> m_fontIds;
    QList<QFont> m_fonts;
    std::map<std::pair<int, double>, int> m_scaledFonts; // font and fraction -> font
    CellTexts m_texts;
    QList<QRectF> m_cellRects; // of the row being painted, for its lines
    // The detail rows' cell texts of the page, painted column by column once the rows are.
    struct CellText
    {
        int grid;
        int column;
        int font;
        QRectF rect;
        int alignment;
        QColor color;
        QString text;
    };
    QList<CellText> m_cellTexts;
    FittedText m_fitted; // the text being fitted, its layout kept for the next
    QHash<const Box *, QRectF> m_grown;
    QList<LaidOutText> *m_log = nullptr;
    int m_page = 0; // being painted, from 1
    int m_cut = 0;
};

PageLayout::PageLayout(Report &report, const QSizeF &pageSize, const QMarginsF &marginsMm)
    : m_report(report)
{
    const ReportTemplate &t = report.reportTemplate();
    const QMarginsF m = marginsMm * MmToPx;
    m_left = m.left();
    m_width = std::max(40.0, pageSize.width() - m.left() - m.right());
    const double header = t.pageHeader.visible ? t.pageHeader.height : 0;
    const double footer = t.pageFooter.visible ? t.pageFooter.height : 0;
    m_headerTop = m.top();
    m_bodyTop = m.top() + header;
    m_footerTop = pageSize.height() - m.bottom() - footer;
    m_bodyBottom = std::max(m_footerTop, m_bodyTop + 40);
    flow(report, m_left, m_width, 0);
    paginate();
}

void PageLayout::flow(Report &report, double x, double width, int depth)
{
    const Grid &grid = report.reportTemplate().grid;
    GridPlace place;
    place.report = &report;
    place.x = x;
    place.width = width;
    double total = 0;
    for (const Column &c : grid.columns) {
        total += c.visible ? std::max(0.0, c.width) : 0;
    }
    const double scale =
        report.reportTemplate().page.fitToWidth && total > width ? width / total : 1.0;
    double left = 0;
    for (const Column &c : grid.columns) {
        const double w = c.visible ? std::max(0.0, c.width) * scale : 0;
        place.left.append(left);
        place.widths.append(w);
        left += w;
    }
    place.hasColumns = left > 0;
    for (const Column &c : grid.columns) {
        const int field = report.fieldIndex(c.field);
        const FieldType type = field >= 0 ? report.fieldType(field) : FieldType::Text;
        place.shrinks.append(type != FieldType::Text);
    }
    const int g = int(m_grids.size());
    m_grids.append(place);

    sectionFlow(g, FormattedSection::ReportHeader, depth);
    if (place.hasColumns) {
        if (grid.titles.visible && grid.titles.height > 0) {
            m_grids[g].titlesItem = int(m_items.size());
            m_items.append({ItemKind::Titles, g, grid.titles.height});
        }
        const QList<Band> &bands = report.bands();
        m_items.reserve(m_items.size() + bands.size());
        for (int b = 0; b < int(bands.size()); ++b) {
            Item item{ItemKind::BandRow, g, bandHeight(m_grids[g], b)};
            item.band = b;
            m_items.append(item);
        }
    }
    sectionFlow(g, FormattedSection::ReportFooter, depth);
}

// A report header or footer; its sub-report slots open up to take the attached reports'
// pages, pushing what lies below them down.
void PageLayout::sectionFlow(int grid, FormattedSection::Kind kind, int depth)
{
    Report &report = *m_grids.at(grid).report;
    const ReportTemplate &t = report.reportTemplate();
    const Section &s = kind == FormattedSection::ReportHeader ? t.reportHeader : t.reportFooter;
    if (!s.visible || s.height <= 0) {
        return;
    }
    const double height = growBoxes(report, s, kind);
    QList<const Box *> slotBoxes;
    for (const Box &b : s.boxes) {
        if (b.kind == BoxKind::SubReport && b.visible && depth < MaxDepth &&
            report.subReport(b.name)) {
            slotBoxes.append(&b);
        }
    }
    std::stable_sort(slotBoxes.begin(), slotBoxes.end(), [this](const Box *a, const Box *b) {
        return rectOf(*a).y() < rectOf(*b).y();
    });
    double top = 0;
    double from = -Unbounded;
    for (const Box *slot : slotBoxes) {
        const QRectF rect = rectOf(*slot);
        const double bottom = std::clamp(rect.y(), top, height);
        if (bottom > top) {
            Item part{ItemKind::SectionPart, grid, bottom - top, kind, top, from, rect.y()};
            m_items.append(part);
        }
        const GridPlace &g = m_grids.at(grid);
        const double width = rect.width() > 0 ? rect.width() : g.width - rect.x();
        flow(*report.subReport(slot->name), g.x + rect.x(), width, depth + 1);
        top = std::max(top, rect.bottom());
        from = rect.y();
    }
    if (height > top || slotBoxes.isEmpty()) {
        m_items.append(
            {ItemKind::SectionPart, grid, std::max(0.0, height - top), kind, top, from, Unbounded});
    }
}

// The boxes of a report header or footer whose texts need more lines than their height holds
// grow to hold them, and what lies below them moves down as far: the section's new height.
double PageLayout::growBoxes(Report &report, const Section &s, FormattedSection::Kind kind)
{
    const ReportTemplate &t = report.reportTemplate();
    const int count = report.recordCount();
    const FormattedSection fs = report.formatSection(
        kind, kind == FormattedSection::ReportHeader ? (count > 0 ? 0 : -1) : count - 1, 1, 1);
    QMap<double, double> rows; // the growth of the boxes ending at a height, the most of them
    QHash<const Box *, double> growth;
    for (int i = 0; i < int(s.boxes.size()); ++i) {
        const Box &box = s.boxes.at(i);
        if (!box.visible || box.kind == BoxKind::Line || box.kind == BoxKind::Picture ||
            box.kind == BoxKind::SubReport || fs.text(i).isEmpty()) {
            continue;
        }
        const QFont font(resolveFont(box.font, t.font), measuringDevice());
        m_fitted.fit(font, fs.text(i), QSizeF(box.rect.width() - 2, Unbounded), int(box.alignment),
                     box.wordWrap ? 1 : CodeScale);
        // No further than a page holds: what still does not fit is cut, and told.
        const double more = std::min(m_fitted.size.height() - box.rect.height(),
                                     m_bodyBottom - m_bodyTop - s.height);
        if (more > Slack) {
            growth.insert(&box, more);
            rows[box.rect.bottom()] = std::max(rows.value(box.rect.bottom()), more);
        }
    }
    if (rows.isEmpty()) {
        return s.height;
    }
    const auto shiftAt = [&rows](double y) {
        double shift = 0;
        for (auto it = rows.cbegin(); it != rows.cend() && it.key() <= y + Slack; ++it) {
            shift += it.value();
        }
        return shift;
    };
    for (const Box &box : s.boxes) {
        const double shift = shiftAt(box.rect.y());
        const double more = growth.value(&box);
        if (shift > 0 || more > 0) {
            m_grown.insert(&box, box.rect.adjusted(0, shift, 0, shift + more));
        }
    }
    return s.height + shiftAt(s.height);
}

// A detail row is as high as its tallest cell needs: a text too long for its cell's line wraps
// there and the row grows to hold its lines.
double PageLayout::bandHeight(GridPlace &g, int index)
{
    Report &report = *g.report;
    const Grid &grid = report.reportTemplate().grid;
    const Band &band = report.bands().at(index);
    switch (band.kind) {
    case Band::Detail:
        break;
    case Band::GroupHeader:
        return grid.groups.at(band.group).header.height;
    case Band::GroupFooter:
        return grid.groups.at(band.group).footer.height;
    case Band::Total:
        return grid.total.height;
    }
    if (g.needs.isEmpty()) {
        g.measuring =
            QFont(resolveFont(grid.font, report.reportTemplate().font), measuringDevice());
        const QFontMetricsF metrics(g.measuring);
        for (int c = 0; c < int(g.ascii.size()); ++c) {
            g.ascii[c] = metrics.horizontalAdvance(QChar(0x20 + c));
        }
        g.needs.resize(grid.columns.size());
    }
    const FormattedSection fs = report.formatBand(index);
    double height = grid.rowHeight;
    for (int c = 0; c < int(grid.columns.size()); ++c) {
        const double width = g.widths.at(c) - 2 * Padding;
        const QString text = fs.text(c);
        if (width <= 0 || text.isEmpty()) {
            continue;
        }
        // Numbers, codes and dates (ASCII) are measured from their characters' advances; other
        // texts once per column, as the same names come again and again.
        double ascii = 0;
        for (const QChar ch : text) {
            const int i = ch.unicode() - 0x20;
            if (i < 0 || i >= int(g.ascii.size())) {
                ascii = -1;
                break;
            }
            ascii += g.ascii[i];
        }
        // Fits, or shrinks onto its line (a number or code).
        if (ascii >= 0 && ascii * shrinkLimit(text, g.shrinks.at(c)) <= (width - Slack) * 0.98) {
            continue;
        }
        QHash<QString, double> &needs = g.needs[c];
        auto known = needs.constFind(text);
        if (known == needs.constEnd()) {
            double need = 0;
            if (text.contains(u'\n') ||
                QFontMetricsF(g.measuring).horizontalAdvance(text) > width - Slack) {
                m_fitted.fit(g.measuring, text, QSizeF(width, Unbounded),
                             int(grid.columns.at(c).alignment), shrinkLimit(text, g.shrinks.at(c)));
                need = m_fitted.size.height() + 2 * LinePadding;
            }
            if (needs.size() >= 4096) {
                needs.clear();
            }
            known = needs.insert(text, need);
        }
        height = std::max(height, *known);
    }
    // No taller than a page holds below the titles: what still does not fit is cut, and told.
    const double titles = grid.titles.visible ? grid.titles.height : 0;
    return std::min(height, std::max(grid.rowHeight, m_bodyBottom - m_bodyTop - titles));
}

void PageLayout::paginate()
{
    m_pages = {Page()};
    double y = m_bodyTop;
    bool pageHasBand = false;
    const auto place = [&](int item) {
        m_pages.last().placed.append({item, y});
        y += m_items.at(item).height;
    };
    for (int k = 0; k < int(m_items.size()); ++k) {
        const Item &item = m_items.at(k);
        const GridPlace &g = m_grids.at(item.grid);
        double need = item.height;
        bool newPage = false;
        if (item.kind == ItemKind::Titles && k + 1 < m_items.size() &&
            m_items.at(k + 1).kind == ItemKind::BandRow && m_items.at(k + 1).grid == item.grid) {
            need += m_items.at(k + 1).height; // no title row alone at the foot of a page
        }
        const Band *band =
            item.kind == ItemKind::BandRow ? &g.report->bands().at(item.band) : nullptr;
        if (band && band->kind == Band::GroupHeader && pageHasBand &&
            g.report->reportTemplate().grid.groups.at(band->group).pageBreakBefore) {
            newPage = true;
        }
        if (y + need > m_bodyBottom + 0.01 && !m_pages.last().placed.isEmpty()) {
            newPage = true;
        }
        if (newPage) {
            m_pages.append(Page());
            y = m_bodyTop;
            pageHasBand = false;
            if (band && g.titlesItem >= 0 && g.report->reportTemplate().grid.repeatTitles) {
                place(g.titlesItem);
            }
        }
        place(k);
        if (band) {
            pageHasBand = true;
            if (item.grid == 0) {
                Page &page = m_pages.last();
                page.firstRecord = page.firstRecord < 0 ? band->record : page.firstRecord;
                page.lastRecord = band->record;
            }
        }
    }
    // Pages without a record of their own show the nearest one in their header and footer.
    int last = m_report.recordCount() > 0 ? 0 : -1;
    for (Page &page : m_pages) {
        if (page.firstRecord < 0) {
            page.firstRecord = page.lastRecord = last;
        }
        last = page.lastRecord;
    }
}

int PageLayout::useFont(QPainter &p, const FontSpec &spec, const Report &report)
{
    // The specs live in the templates, which stay put while the pages are painted.
    const std::pair<const void *, const void *> key{&spec, &report};
    int id = m_fontIds.value(key, -1);
    if (id < 0) {
        QFont f = resolveFont(spec, report.reportTemplate().font);
        // The painter is scaled to 96 dpi; sizes in points would be scaled once more.
        f.setPointSizeF(f.pointSizeF() * 96.0 / m_dpi);
        id = int(m_fonts.size());
        m_fonts.append(f);
        m_fontIds.insert(key, id);
    }
    if (p.font() != m_fonts.at(id)) {
        p.setFont(m_fonts.at(id));
    }
    return id;
}

void PageLayout::usePen(QPainter &p, const QColor &color)
{
    const QColor wanted = color.isValid() ? color : QColor(Qt::black);
    if (p.pen().style() != Qt::SolidLine || p.pen().color() != wanted || p.pen().widthF() != 1 ||
        p.pen().isCosmetic()) {
        p.setPen(wanted);
    }
}

void PageLayout::paint(QPainter &p, double dpi, int pageIndex)
{
    if (dpi != m_dpi) {
        m_dpi = dpi;
        m_fontIds.clear();
        m_fonts.clear();
        m_scaledFonts.clear();
        m_texts.clear();
    }
    const Page &page = m_pages.at(pageIndex);
    const ReportTemplate &t = m_report.reportTemplate();
    const int number = pageIndex + 1;
    m_page = number;
    if (t.pageHeader.visible && t.pageHeader.height > 0) {
        paintSection(p, m_report,
                     {FormattedSection::PageHeader,
                      QRectF(m_left, m_headerTop, m_width, t.pageHeader.height), 0, -Unbounded,
                      Unbounded, page.firstRecord},
                     number);
    }
    for (const Placed &placed : page.placed) {
        const Item &item = m_items.at(placed.item);
        GridPlace &g = m_grids[item.grid];
        switch (item.kind) {
        case ItemKind::SectionPart: {
            const int count = g.report->recordCount();
            const int record =
                item.section == FormattedSection::ReportHeader ? (count > 0 ? 0 : -1) : count - 1;
            paintSection(p, *g.report,
                         {item.section, QRectF(g.x, placed.y, g.width, item.height), item.top,
                          item.from, item.to, record},
                         number);
            break;
        }
        case ItemKind::Titles:
            paintTitles(p, g, placed.y);
            break;
        case ItemKind::BandRow:
            paintBand(p, g, item.band, placed.y, item.height);
            break;
        }
    }
    paintCellTexts(p);
    if (t.pageFooter.visible && t.pageFooter.height > 0) {
        paintSection(p, m_report,
                     {FormattedSection::PageFooter,
                      QRectF(m_left, m_footerTop, m_width, t.pageFooter.height), 0, -Unbounded,
                      Unbounded, page.lastRecord},
                     number);
    }
}

void PageLayout::paintSection(QPainter &p, Report &report, const SectionPlace &place, int page)
{
    const FormattedSection::Kind kind = place.kind;
    const ReportTemplate &t = report.reportTemplate();
    const Section &s = kind == FormattedSection::ReportHeader   ? t.reportHeader
                       : kind == FormattedSection::ReportFooter ? t.reportFooter
                       : kind == FormattedSection::PageHeader   ? t.pageHeader
                                                                : t.pageFooter;
    const FormattedSection fs = report.formatSection(kind, place.record, page, pageCount());
    if (s.backColor.isValid()) {
        p.fillRect(place.area, s.backColor);
    }
    for (int i = 0; i < int(s.boxes.size()); ++i) {
        const Box &box = s.boxes.at(i);
        const QRectF rect = rectOf(box);
        if (!box.visible || box.kind == BoxKind::SubReport || rect.y() < place.from ||
            rect.y() >= place.to) {
            continue;
        }
        paintBox(p, report, box, rect.translated(place.area.x(), place.area.y() - place.top),
                 fs.text(i), fs.textColor(i));
    }
}

void PageLayout::paintBox(QPainter &p, const Report &report, const Box &box, const QRectF &rect,
                          const QString &text, const QColor &color)
{
    if (box.backColor.isValid()) {
        p.fillRect(rect, box.backColor);
    }
    switch (box.kind) {
    case BoxKind::Line:
        p.setPen(QPen(box.color.isValid() ? box.color : box.border.color, box.border.width));
        p.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    case BoxKind::Picture: {
        QImage image;
        if (image.loadFromData(box.picture)) {
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(rect.center() - QPointF(size.width(), size.height()) / 2, size),
                        image);
        }
        break;
    }
    default: {
        const int font = useFont(p, box.font, report);
        p.setPen(color.isValid() ? color : QColor(Qt::black));
        int flags = int(box.alignment);
        if (!(box.alignment & Qt::AlignVertical_Mask)) {
            flags |= Qt::AlignVCenter;
        }
        // A box laid out for one line keeps its text on one line as long as it can.
        drawFitted(p, font, box.name, text, rect.adjusted(1, 0, -1, 0), flags,
                   box.wordWrap ? 1 : CodeScale);
        break;
    }
    }
    const BorderSpec &b = box.border;
    if (!b.isNone()) {
        p.setPen(QPen(b.color, b.width));
        if (b.left) {
            p.drawLine(rect.topLeft(), rect.bottomLeft());
        }
        if (b.top) {
            p.drawLine(rect.topLeft(), rect.topRight());
        }
        if (b.right) {
            p.drawLine(rect.topRight(), rect.bottomRight());
        }
        if (b.bottom) {
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }
}

// A column's texts down the page together. A text too long for its cell is fitted to it
// (FittedText) on its own; the others go to the writer as runs of glyphs.
void PageLayout::paintCellTexts(QPainter &p)
{
    std::stable_sort(m_cellTexts.begin(), m_cellTexts.end(),
                     [](const CellText &a, const CellText &b) {
                         return a.grid != b.grid ? a.grid < b.grid : a.column < b.column;
                     });
    QList<const LaidText *> laid;
    QList<QRectF> bounds;
    for (qsizetype from = 0; from < m_cellTexts.size();) {
        laid.clear();
        bounds.clear();
        qsizetype to = from;
        for (; to < m_cellTexts.size() && m_cellTexts.at(to).grid == m_cellTexts.at(from).grid &&
               m_cellTexts.at(to).column == m_cellTexts.at(from).column;
             ++to) {
            const CellText &cell = m_cellTexts.at(to);
            if (p.font() != m_fonts.at(cell.font)) {
                p.setFont(m_fonts.at(cell.font));
            }
            laid.append(&m_texts.get(p, cell.font, cell.column, cell.text));
            bounds.append(CellTexts::place(*laid.last(), cell.rect, cell.alignment));
        }
        // The column's glyphs of one font and colour go to the writer as one run: each text
        // drawn costs the writer a frame of its own, whatever its length.
        struct Batch
        {
            QColor color;
            QRawFont font;
            QList<quint32> glyphs;
            QList<QPointF> positions;
        };
        QList<Batch> batches;
        for (qsizetype i = from; i < to; ++i) {
            const CellText &cell = m_cellTexts.at(i);
            const LaidText &text = *laid.at(i - from);
            const QRectF &at = bounds.at(i - from);
            const GridPlace &g = m_grids.at(cell.grid);
            const Column &column = g.report->reportTemplate().grid.columns.at(cell.column);
            if (at.width() > cell.rect.width() + Slack ||
                at.height() > cell.rect.height() + Slack || cell.text.contains(u'\n')) {
                if (p.font() != m_fonts.at(cell.font)) {
                    p.setFont(m_fonts.at(cell.font));
                }
                usePen(p, cell.color);
                drawFitted(p, cell.font, column.cellName(), cell.text, cell.rect, cell.alignment,
                           shrinkLimit(cell.text, g.shrinks.at(cell.column)));
                continue;
            }
            if (m_log) {
                note(column.cellName(), cell.text, {cell.text}, cell.rect, at, 1, false);
            }
            for (const QGlyphRun &run : text.runs) {
                // Decorated runs (underlined, struck out) keep their own.
                if (run.underline() || run.overline() || run.strikeOut()) {
                    usePen(p, cell.color);
                    p.drawGlyphRun(at.topLeft(), run);
                    continue;
                }
                auto batch = std::find_if(batches.begin(), batches.end(), [&](const Batch &b) {
                    return b.color == cell.color && b.font == run.rawFont();
                });
                if (batch == batches.end()) {
                    batches.append({cell.color, run.rawFont(), {}, {}});
                    batch = batches.end() - 1;
                }
                batch->glyphs += run.glyphIndexes();
                for (const QPointF &position : run.positions()) {
                    batch->positions.append(position + at.topLeft());
                }
            }
        }
        for (const Batch &batch : std::as_const(batches)) {
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.glyphs);
            run.setPositions(batch.positions);
            usePen(p, batch.color);
            p.drawGlyphRun(QPointF(), run);
        }
        from = to;
    }
    m_cellTexts.clear();
    m_texts.pageDone();
}

void PageLayout::drawFitted(QPainter &p, int font, const QString &name, const QString &text,
                            const QRectF &box, int alignment, double shrinkTo)
{
    if (text.isEmpty() || drawOnOneLine(p, font, name, text, box, alignment, shrinkTo)) {
        return;
    }
    m_fitted.fit(p.font(), text, box.size(), alignment, shrinkTo);
    const QPointF at = m_fitted.origin(box, alignment);
    if (m_fitted.cut) {
        // Counted, not hidden: the outputs tell the user what the page cut.
        ++m_cut;
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
        m_fitted.layout.draw(&p, at);
        p.restore();
    } else {
        m_fitted.layout.draw(&p, at);
    }
    if (m_log) {
        note(name, text, m_fitted.lines(), box, m_fitted.bounds(box, alignment), m_fitted.scale,
             m_fitted.cut);
    }
}

// A text that fits its box on one line, at its font's size (as titles, group and total rows and
// page headers mostly do) or shrunk as FittedText shrinks it (a long number or code), is drawn
// where FittedText would put it, from the texts laid out once per place and font: a title or 小计
// repeated on every page is shaped once, a number or code not at all (CellTexts).
bool PageLayout::drawOnOneLine(QPainter &p, int font, const QString &name, const QString &text,
                               const QRectF &box, int alignment, double shrinkTo)
{
    if (drawsLines(m_fonts.at(font))) {
        return false; // drawn with their lines by the text layout
    }
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    const auto fits = [&box](const LaidText &laid) {
        return laid.lineWidth >= 0 && laid.lineWidth <= box.width() + Slack &&
               laid.lineHeight <= box.height() + Slack;
    };
    // Each name keeps its texts together: the titles, 小计, the page header's lines.
    const quint32 place = CellTexts::FreeTexts | quint32(qHash(name) & ~CellTexts::FreeTexts);
    const LaidText *laid = &m_texts.get(p, font, place, text);
    double scale = 1;
    if (!fits(*laid)) {
        if (laid->lineWidth <= 0) {
            return false;
        }
        scale = box.width() / laid->lineWidth * 0.98;
        const int scaled = scale >= shrinkTo && scale < 1 ? scaledFont(font, scale) : -1;
        if (scaled < 0) {
            return false;
        }
        p.setFont(m_fonts.at(scaled));
        laid = &m_texts.get(p, scaled, place, text);
        p.setFont(m_fonts.at(font));
        if (!fits(*laid)) {
            return false;
        }
    }
    double x = 0;
    if (alignment & Qt::AlignRight) {
        x = box.width() - laid->lineWidth;
    } else if (alignment & Qt::AlignHCenter) {
        x = (box.width() - laid->lineWidth) / 2;
    }
    double y = 0;
    if (alignment & Qt::AlignBottom) {
        y = box.height() - laid->lineHeight;
    } else if (!(alignment & Qt::AlignTop)) {
        y = (box.height() - laid->lineHeight) / 2;
    }
    const QPointF at(box.x() + std::max(0.0, x), box.y() + std::max(0.0, y));
    if (laid->runs.isEmpty()) {
        // As FittedText draws it: the line placed in the box's width.
        laid->layout.lineAt(0).setPosition(QPointF(std::max(0.0, x), 0));
        laid->layout.draw(&p, QPointF(box.x(), at.y()));
    } else {
        // On the 1/64 pixel grid of the text layout's own positions, as its line and the point
        // it draws at are rounded there apart.
        const auto grid = [](double v) { return std::trunc(v * 64) / 64; };
        laid->draw(p, QPointF(grid(box.x()) + grid(std::max(0.0, x)), grid(at.y())));
    }
    if (m_log) {
        note(name, text, {text}, box, QRectF(at, QSizeF(laid->lineWidth, laid->lineHeight)), scale,
             false);
    }
    return true;
}

// The font numbered `font` at a fraction of its size, numbered too; -1 once as many sizes are
// kept as a page could want (a text of another width each).
int PageLayout::scaledFont(int font, double scale)
{
    const auto key = std::make_pair(font, scale);
    const auto known = m_scaledFonts.find(key);
    if (known != m_scaledFonts.end()) {
        return known->second;
    }
    if (m_scaledFonts.size() >= 256) {
        return -1;
    }
    QFont f = m_fonts.at(font);
    f.setPointSizeF(f.pointSizeF() * scale);
    const int id = int(m_fonts.size());
    m_fonts.append(f);
    m_scaledFonts.emplace(key, id);
    return id;
}

void PageLayout::note(const QString &name, const QString &text, const QStringList &lines,
                      const QRectF &box, const QRectF &bounds, double scale, bool cut)
{
    m_log->append({m_page, name, text, lines, box, bounds, scale, cut});
}

// The lines of a row's cells, drawn together after its texts: one pen for the row, not a
// change of pen for every cell.
void PageLayout::paintLines(QPainter &p, const GridPlace &g, const QList<QRectF> &rects) const
{
    const Grid &grid = g.report->reportTemplate().grid;
    if (grid.lines && !rects.isEmpty()) {
        p.setPen(QPen(grid.lineColor, 0.75));
        p.setBrush(Qt::NoBrush);
        p.drawRects(rects.constData(), int(rects.size()));
    }
}

void PageLayout::paintTitles(QPainter &p, GridPlace &g, double y)
{
    const Grid &grid = g.report->reportTemplate().grid;
    const double h = grid.titles.height;
    const int font = useFont(p, grid.titles.font, *g.report);
    m_cellRects.clear();
    for (int c = 0; c < int(grid.columns.size()); ++c) {
        if (g.widths.at(c) <= 0) {
            continue;
        }
        const QRectF rect(g.x + g.left.at(c), y, g.widths.at(c), h);
        if (grid.titles.backColor.isValid()) {
            p.fillRect(rect, grid.titles.backColor);
        }
        usePen(p, Qt::black);
        if (p.font() != m_fonts.at(font)) {
            p.setFont(m_fonts.at(font));
        }
        drawFitted(p, font, QStringLiteral("title"), grid.columns.at(c).caption,
                   rect.adjusted(Padding, 0, -Padding, 0), Qt::AlignCenter, false);
        m_cellRects.append(rect);
    }
    paintLines(p, g, m_cellRects);
}

void PageLayout::paintBand(QPainter &p, GridPlace &g, int index, double y, double height)
{
    Report &report = *g.report;
    const Grid &grid = report.reportTemplate().grid;
    const Band &band = report.bands().at(index);
    const FormattedSection fs = report.formatBand(index);
    m_cellRects.clear();
    if (band.kind == Band::Detail) {
        const double h = height;
        if (grid.altBackColor.isValid() && band.record % 2 == 1) {
            p.fillRect(QRectF(g.x, y, g.left.last() + g.widths.last(), h), grid.altBackColor);
        }
        const int font = useFont(p, grid.font, report);
        for (int c = 0; c < int(grid.columns.size()); ++c) {
            if (g.widths.at(c) <= 0) {
                continue;
            }
            const QRectF rect(g.x + g.left.at(c), y, g.widths.at(c), h);
            const QString text = fs.text(c);
            if (!text.isEmpty()) {
                m_cellTexts.append({int(&g - m_grids.data()), c, font,
                                    rect.adjusted(Padding, 0, -Padding, 0),
                                    int(grid.columns.at(c).alignment & Qt::AlignHorizontal_Mask) |
                                        Qt::AlignVCenter,
                                    fs.textColor(c), text});
            }
            m_cellRects.append(rect);
        }
        paintLines(p, g, m_cellRects);
        return;
    }
    const GridRow &row = band.kind == Band::GroupHeader   ? grid.groups.at(band.group).header
                         : band.kind == Band::GroupFooter ? grid.groups.at(band.group).footer
                                                          : grid.total;
    if (row.backColor.isValid()) {
        p.fillRect(QRectF(g.x, y, g.left.last() + g.widths.last(), row.height), row.backColor);
    }
    const int font = useFont(p, row.font, report);
    for (const Segment &s : g.segmentsOf(row)) {
        const QRectF rect(g.x + g.left.at(s.first), y,
                          g.left.at(s.last) + g.widths.at(s.last) - g.left.at(s.first), row.height);
        if (s.cell >= 0) {
            usePen(p, fs.textColor(s.cell));
            if (p.font() != m_fonts.at(font)) {
                p.setFont(m_fonts.at(font));
            }
            const QString text = fs.text(s.cell);
            drawFitted(p, font,
                       row.cells.at(s.cell).name.isEmpty() ? QStringLiteral("total")
                                                           : row.cells.at(s.cell).name,
                       text, rect.adjusted(Padding, 0, -Padding, 0),
                       int(grid.cellAlignment(row.cells.at(s.cell))) | Qt::AlignVCenter,
                       shrinkLimit(text, true));
        }
        m_cellRects.append(rect);
    }
    paintLines(p, g, m_cellRects);
}

} // namespace

Renderer::Renderer(Report &report) : m_report(report) {}

Renderer::~Renderer() = default;

void Renderer::setUp(const PageSetup &page, QPagedPaintDevice &device)
{
    const auto orientation = page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (auto *printer = dynamic_cast<QPrinter *>(&device)) {
        // A printer paints over the whole paper and carries the template's margins in its
        // layout, where the page setup of the preview and the print dialog can change them.
        printer->setPageLayout(
            QPageLayout(pageSizeOf(page), orientation, page.margins, QPageLayout::Millimeter));
        printer->setFullPage(true); // after the layout, which would set its own mode
        return;
    }
    device.setPageLayout(
        QPageLayout(pageSizeOf(page), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

int Renderer::pageCount(const QSizeF &pageSize)
{
    return PageLayout(m_report, pageSize, m_report.reportTemplate().page.margins).pageCount();
}

bool Renderer::render(QPagedPaintDevice *device, int from, int to)
{
    keepPageBuffers();
    const QSizeF pageSize = device->pageLayout().fullRectPoints().size() * PointToPx;
    const auto *printer = dynamic_cast<const QPrinter *>(device);
    const QMarginsF margins = printer && printer->fullPage()
                                  ? device->pageLayout().margins(QPageLayout::Millimeter)
                                  : m_report.reportTemplate().page.margins;
    PageLayout layout(m_report, pageSize, margins);
    layout.setLog(m_log);
    QPainter painter;
    if (!painter.begin(device)) {
        return false;
    }
    const double dpi = device->logicalDpiY();
    painter.scale(dpi / 96.0, dpi / 96.0);
    const int count = layout.pageCount();
    const int first = std::clamp(from > 0 ? from : 1, 1, count);
    const int last = std::clamp(to > 0 ? to : count, first, count);
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            device->newPage();
        }
        // Each page starts from the same painter: nothing one page set carries to the next,
        // whatever the device keeps between pages (the preview records each page apart).
        painter.save();
        layout.paint(painter, dpi, page - 1);
        painter.restore();
    }
    m_cut = layout.cutTexts();
    return painter.end();
}

} // namespace report
