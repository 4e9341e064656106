// Lays a run report out on pages and paints them with QPainter: the preview, the printer and
// PDF all go through here, so they show the same pages.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QPagedPaintDevice;

namespace report {

class Report;
struct PageSetup;

// A text as a page shows it: where it had to fit, the lines drawn and whether it was cut.
struct LaidOutText
{
    int page = 0;
    QString name;      // the column's cell name, the box's name, or "title" / "total"
    QString text;      // as formatted
    QStringList lines; // as drawn
    QRectF box;        // where it had to fit, pixels at 96 dpi from the paper's top left
    QRectF bounds;     // what its lines take
    double scale = 1;  // of its font's size
    bool cut = false;  // too long for its box even at the smallest size: cut at the box
};

class Renderer
{
public:
    explicit Renderer(Report &report);
    ~Renderer();

    // The template's paper and orientation; a printer (the preview's too) paints over the
    // whole paper and takes the template's margins into its layout, other devices get none
    // (the renderer keeps the template's).
    static void setUp(const PageSetup &page, QPagedPaintDevice &device);

    // Paints pages `from` to `to` (1-based, 0: from the first / to the last) on the device,
    // within the margins of a full-page printer's layout (as a page setup left them), else the
    // template's.
    bool render(QPagedPaintDevice *device, int from = 0, int to = 0);
    // The number of pages for a page of this size (pixels at 96 dpi).
    int pageCount(const QSizeF &pageSize);

    // Every text the next renders draw is added to `log` (to check the pages).
    void setLog(QList<LaidOutText> *log) { m_log = log; }
    // How many texts the last render had to cut at their box: none unless a text does not fit
    // even at the smallest size a text shrinks to.
    int cutTexts() const { return m_cut; }

private:
    Report &m_report;
    QList<LaidOutText> *m_log = nullptr;
    int m_cut = 0;
};

} // namespace report
