// The designer's live preview: the template being edited, laid out on its paper by the same
// renderer as the print preview, with a few made-up records so that the detail grid, its groups
// and its total show.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace report {
class Report;
struct ReportTemplate;
} // namespace report

namespace report::design {

class DesignPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SampleRecords = 12;
    static constexpr int SampleGroupSize = 4; // records of one group value

    explicit DesignPreview(QWidget *parent = nullptr);
    ~DesignPreview() override;

    void showTemplate(const report::ReportTemplate &t);
    // The report the preview shows: the last template handed in, with its sample records.
    report::Report *report() const { return m_report; }
    int pageCount() const;

private:
    void fetch();
    void updatePageLabel();

    report::Report *m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view;
    QLabel *m_pageLabel;
};

} // namespace report::design
