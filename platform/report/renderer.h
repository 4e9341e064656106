// Lays a run report out on pages and paints them with QPainter: the preview, the printer and
// PDF all go through here, so they show the same pages.
#pragma once

#include <QList>
#include <QSizeF>

class QPagedPaintDevice;

namespace report {

class Report;
struct PageSetup;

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

private:
    Report &m_report;
};

} // namespace report
