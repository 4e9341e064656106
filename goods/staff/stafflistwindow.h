// F001_Employee, the staff list (人事档案表): the catalog list with a grid of its own showing
// every staff file with the names of its code-table entries, searched by sixteen fields. A
// staff file is deleted together with its family, education and work-history rows.
#pragma once

#include "core/frames/gridlistwindow.h"

namespace staff {

class StaffListWindow : public frames::CatalogGridListWindow
{
    Q_OBJECT

public:
    explicit StaffListWindow(frames::ListWindowConfig config, QWidget *parent = nullptr);

protected:
    void deleteRecord(const QSqlDatabase &db, int id) override;
    // The search text list offers the values the chosen field shows in the list, each once,
    // in ascending order (the names of the code tables are not columns of the staff table).
    void searchFieldChosen(int index) override;

private:
    // The texts of the field of that index over every file; none for an unknown field.
    QStringList searchTexts(int index);
};

} // namespace staff
