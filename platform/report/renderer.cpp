#include "platform/report/renderer.h"

#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace report {
namespace {

constexpr double Padding = 3;          // between a cell's lines and its text
constexpr double MmToPx = 96.0 / 25.4; // the template's millimetres to pixels at 96 dpi
constexpr double PointToPx = 96.0 / 72.0;
constexpr int MaxDepth = 4; // sub-reports within sub-reports
constexpr double Unbounded = std::numeric_limits<double>::max();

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
    int titlesItem = -1;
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

class PageLayout
{
public:
    PageLayout(Report &report, const QSizeF &pageSize, const QMarginsF &marginsMm);
    int pageCount() const { return int(m_pages.size()); }
    void paint(QPainter &painter, double dpi, int page);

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
    double bandHeight(const GridPlace &g, const Band &band) const;

    QFont font(const FontSpec &spec, const Report &report) const;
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
                  const QString &text, const QColor &color) const;
    void paintTitles(QPainter &p, GridPlace &g, double y) const;
    void paintBand(QPainter &p, GridPlace &g, int band, double y) const;
    void paintLines(QPainter &p, const GridPlace &g, const QRectF &rect) const;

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
            Item item{ItemKind::BandRow, g, bandHeight(m_grids.at(g), bands.at(b))};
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
    QList<const Box *> slotBoxes;
    for (const Box &b : s.boxes) {
        if (b.kind == BoxKind::SubReport && b.visible && depth < MaxDepth &&
            report.subReport(b.name)) {
            slotBoxes.append(&b);
        }
    }
    std::stable_sort(slotBoxes.begin(), slotBoxes.end(),
                     [](const Box *a, const Box *b) { return a->rect.y() < b->rect.y(); });
    double top = 0;
    double from = -Unbounded;
    for (const Box *slot : slotBoxes) {
        const double bottom = std::clamp(slot->rect.y(), top, s.height);
        if (bottom > top) {
            Item part{ItemKind::SectionPart, grid, bottom - top, kind, top, from, slot->rect.y()};
            m_items.append(part);
        }
        const GridPlace &g = m_grids.at(grid);
        const double width = slot->rect.width() > 0 ? slot->rect.width() : g.width - slot->rect.x();
        flow(*report.subReport(slot->name), g.x + slot->rect.x(), width, depth + 1);
        top = std::max(top, slot->rect.bottom());
        from = slot->rect.y();
    }
    if (s.height > top || slotBoxes.isEmpty()) {
        m_items.append({ItemKind::SectionPart, grid, std::max(0.0, s.height - top), kind, top, from,
                        Unbounded});
    }
}

double PageLayout::bandHeight(const GridPlace &g, const Band &band) const
{
    const Grid &grid = g.report->reportTemplate().grid;
    switch (band.kind) {
    case Band::Detail:
        return grid.rowHeight;
    case Band::GroupHeader:
        return grid.groups.at(band.group).header.height;
    case Band::GroupFooter:
        return grid.groups.at(band.group).footer.height;
    case Band::Total:
        return grid.total.height;
    }
    return grid.rowHeight;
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

QFont PageLayout::font(const FontSpec &spec, const Report &report) const
{
    QFont f = resolveFont(spec, report.reportTemplate().font);
    // The painter is scaled to 96 dpi; sizes in points would be scaled once more.
    f.setPointSizeF(f.pointSizeF() * 96.0 / m_dpi);
    return f;
}

void PageLayout::paint(QPainter &p, double dpi, int pageIndex)
{
    m_dpi = dpi;
    const Page &page = m_pages.at(pageIndex);
    const ReportTemplate &t = m_report.reportTemplate();
    const int number = pageIndex + 1;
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
            paintBand(p, g, item.band, placed.y);
            break;
        }
    }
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
        if (!box.visible || box.kind == BoxKind::SubReport || box.rect.y() < place.from ||
            box.rect.y() >= place.to) {
            continue;
        }
        paintBox(p, report, box, box.rect.translated(place.area.x(), place.area.y() - place.top),
                 fs.text(i), fs.textColor(i));
    }
}

void PageLayout::paintBox(QPainter &p, const Report &report, const Box &box, const QRectF &rect,
                          const QString &text, const QColor &color) const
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
        p.setFont(font(box.font, report));
        p.setPen(color.isValid() ? color : QColor(Qt::black));
        int flags = int(box.alignment);
        if (!(box.alignment & Qt::AlignVertical_Mask)) {
            flags |= Qt::AlignVCenter;
        }
        flags |= box.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        p.drawText(rect.adjusted(1, 0, -1, 0), flags, text);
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

void PageLayout::paintLines(QPainter &p, const GridPlace &g, const QRectF &rect) const
{
    const Grid &grid = g.report->reportTemplate().grid;
    if (grid.lines) {
        p.setPen(QPen(grid.lineColor, 0.75));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
    }
}

void PageLayout::paintTitles(QPainter &p, GridPlace &g, double y) const
{
    const Grid &grid = g.report->reportTemplate().grid;
    const double h = grid.titles.height;
    p.setFont(font(grid.titles.font, *g.report));
    for (int c = 0; c < int(grid.columns.size()); ++c) {
        if (g.widths.at(c) <= 0) {
            continue;
        }
        const QRectF rect(g.x + g.left.at(c), y, g.widths.at(c), h);
        if (grid.titles.backColor.isValid()) {
            p.fillRect(rect, grid.titles.backColor);
        }
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(Padding, 0, -Padding, 0), Qt::AlignCenter | Qt::TextWordWrap,
                   grid.columns.at(c).caption);
        paintLines(p, g, rect);
    }
}

void PageLayout::paintBand(QPainter &p, GridPlace &g, int index, double y) const
{
    Report &report = *g.report;
    const Grid &grid = report.reportTemplate().grid;
    const Band &band = report.bands().at(index);
    const FormattedSection fs = report.formatBand(index);
    if (band.kind == Band::Detail) {
        const double h = grid.rowHeight;
        if (grid.altBackColor.isValid() && band.record % 2 == 1) {
            p.fillRect(QRectF(g.x, y, g.left.last() + g.widths.last(), h), grid.altBackColor);
        }
        p.setFont(font(grid.font, report));
        for (int c = 0; c < int(grid.columns.size()); ++c) {
            if (g.widths.at(c) <= 0) {
                continue;
            }
            const QRectF rect(g.x + g.left.at(c), y, g.widths.at(c), h);
            const QColor color = fs.textColor(c);
            p.setPen(color.isValid() ? color : QColor(Qt::black));
            p.drawText(rect.adjusted(Padding, 0, -Padding, 0),
                       int(grid.columns.at(c).alignment & Qt::AlignHorizontal_Mask) |
                           Qt::AlignVCenter | Qt::TextSingleLine,
                       fs.text(c));
            paintLines(p, g, rect);
        }
        return;
    }
    const GridRow &row = band.kind == Band::GroupHeader   ? grid.groups.at(band.group).header
                         : band.kind == Band::GroupFooter ? grid.groups.at(band.group).footer
                                                          : grid.total;
    if (row.backColor.isValid()) {
        p.fillRect(QRectF(g.x, y, g.left.last() + g.widths.last(), row.height), row.backColor);
    }
    p.setFont(font(row.font, report));
    for (const Segment &s : g.segmentsOf(row)) {
        const QRectF rect(g.x + g.left.at(s.first), y,
                          g.left.at(s.last) + g.widths.at(s.last) - g.left.at(s.first), row.height);
        if (s.cell >= 0) {
            const QColor color = fs.textColor(s.cell);
            p.setPen(color.isValid() ? color : QColor(Qt::black));
            p.drawText(rect.adjusted(Padding, 0, -Padding, 0),
                       int(grid.cellAlignment(row.cells.at(s.cell))) | Qt::AlignVCenter |
                           Qt::TextSingleLine,
                       fs.text(s.cell));
        }
        paintLines(p, g, rect);
    }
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
    const QSizeF pageSize = device->pageLayout().fullRectPoints().size() * PointToPx;
    const auto *printer = dynamic_cast<const QPrinter *>(device);
    const QMarginsF margins = printer && printer->fullPage()
                                  ? device->pageLayout().margins(QPageLayout::Millimeter)
                                  : m_report.reportTemplate().page.margins;
    PageLayout layout(m_report, pageSize, margins);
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
        layout.paint(painter, dpi, page - 1);
    }
    return painter.end();
}

} // namespace report
