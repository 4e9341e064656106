// The opening-stock list window F001_InitialStorage (库存初始化): the entries through their
// template in the viewer GR, on the catalog list frame, with 审核 and 反审. An audited entry can
// be neither changed nor deleted; a delete takes the entry's cost and stock back. Every action
// reads the entry's stored audit flag, never the one the list showed.
#pragma once

#include "core/frames/listwindow.h"

namespace report {
class FormattedSection;
}

namespace opening {

class OpeningStockListWindow : public frames::CatalogListWindow
{
    Q_OBJECT

public:
    explicit OpeningStockListWindow(QWidget *parent = nullptr);

protected:
    QWidget *createBody() override;
    void openEditWindow(const QString &command) override;
    void deleteCurrent() override;
    QString deleteRefusal(const QSqlDatabase &db, int id) override;
    void deleteRecord(const QSqlDatabase &db, int id) override;
    void auditCurrent(bool audit) override;

private:
    // Before a question or a window: an entry that is gone or audited (by its stored flag) is
    // refused with its message (auditedMessage for the action's own), and true returned.
    bool refusedAsStored(const QString &auditedMessage);
    void colourAudited(report::FormattedSection *section);
};

} // namespace opening
