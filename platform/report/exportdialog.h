// The export's own dialog: the file to write and what to put in it, asked before the report
// runs.
#pragma once

#include "platform/report/xlsxexport.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace report {

// The file an export proposes: the title as its name (报表 without one) in the user's
// documents folder, or the home folder when there is no documents folder.
QString proposedExportFile(const QString &title);

class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExportDialog(const ExportOptions &options, QWidget *parent = nullptr);
    ExportOptions options() const;

    void accept() override;

private:
    void browse();

    QLineEdit *m_fileName;
    QCheckBox *m_columnTitles;
    QCheckBox *m_groupRows;
    QCheckBox *m_openWhenDone;
};

} // namespace report
