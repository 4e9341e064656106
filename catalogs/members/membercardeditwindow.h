// F001_MemberInfo_Auto, the member card edit window: the catalog edit window with the grade
// and points-rate choosers, a card number that no other card may hold, and, when changing a
// card, 预  览 and 打  印 of the stored card (R001_MemberInfoView.grf).
#pragma once

#include "catalogs/frames.h"

class QPushButton;

namespace frames {
class CatalogChooser;
} // namespace frames

namespace catalogs {

class MemberCardEditWindow : public CatalogEditWindow
{
    Q_OBJECT

public:
    explicit MemberCardEditWindow(EditWindowConfig config, QWidget *parent = nullptr);

    bool load() override;

    CatalogChooser *gradeChooser() const { return m_grade; }
    CatalogChooser *rateChooser() const { return m_rate; }

    static QString unknownGradeMessage();
    static QString unknownRateMessage();

protected:
    void checkStored(const QSqlDatabase &db, bool adding) override;
    ColumnValues valuesToWrite(bool adding) override;
    void fillFromRecord(const QSqlRecord &record) override;

private:
    void showCard(bool print);

    CatalogChooser *m_grade = nullptr;
    CatalogChooser *m_rate = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    qint64 m_gradeId = 0;
    qint64 m_rateId = 0;
};

} // namespace catalogs
