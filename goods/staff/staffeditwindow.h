// F001_Employee_Auto, the staff edit window (人事档案表): the catalog edit window on four pages
// chosen by the buttons CMD_TOP(0) to CMD_TOP(3): the main data with the photo, and the family,
// education and work-history grids FG(1) to FG(3). The code-table boxes pick one row of their
// table (or none), the photo is kept in the book as the picture file's bytes with its
// extension, and the three lists are written with the staff file in its one transaction.
// 预  览 and 打  印 show the stored file (R001_EmployeeView.grf with its three lists).
#pragma once

#include "core/frames/editwindow.h"

#include <memory>

class Grid;
class MultiColumnCombo;
class PictureBox;
class QCheckBox;
class QComboBox;
class QPushButton;
class QStackedWidget;

namespace staff {

class StaffFileReport;

class StaffEditWindow : public frames::CatalogEditWindow
{
    Q_OBJECT

public:
    explicit StaffEditWindow(frames::EditWindowConfig config, QWidget *parent = nullptr);
    ~StaffEditWindow() override;

    // The boxes the window fills itself: a code table's list (pick only, its first row
    // "none"), and the foreign-language box that offers the languages stored so far.
    static QWidget *makeCodeBox(QWidget *window);
    static QWidget *makeForeignBox(QWidget *window);

    // The lists (uInitalize), then the frame's opening and, when changing, the three grids.
    bool load() override;

    // Page 0 the main data, 1 family, 2 education, 3 work history.
    void showPage(int page);
    int currentPage() const;
    Grid *historyGrid(int list) const { return m_grids.at(list); }
    PictureBox *photoBox() const { return m_photo; }
    // A click on the photo: a picture file picked and shown; its bytes are saved with the file.
    void choosePhoto();

    // The id the code-table box of that column holds (0 or empty: none).
    QVariant chosenId(const QString &column) const;

    static QString badAgeMessage();
    static QString goneChoiceMessage(const QString &caption);

protected:
    bool check() override;
    void checkStored(const QSqlDatabase &db, bool adding) override;
    frames::ColumnValues valuesToWrite(bool adding) override;
    void writeDetails(const QSqlDatabase &db, const QVariant &id, bool adding) override;
    void fillFromRecord(const QSqlRecord &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A code-table box and the table it picks from.
    struct CodeList
    {
        QString column;  // Nation_ID: what the staff file stores
        QString table;   // T001_Nation
        QString caption; // 民族: the list's caption and the messages' noun
        MultiColumnCombo *box = nullptr;
    };

    void buildPages();
    void buildHistoryGrid(int list);
    bool fillLists();
    bool loadHistories();
    void moveOn(Grid *grid);
    void showStaffFile(bool print);

    QList<CodeList> m_codes;
    QComboBox *m_foreign = nullptr;
    QCheckBox *m_isFree = nullptr;
    QCheckBox *m_isSecret = nullptr;
    PictureBox *m_photo = nullptr;
    QByteArray m_newPhoto; // picked in this opening; empty: the stored photo stays
    QString m_newPhotoExt;
    QStackedWidget *m_pages = nullptr;
    QList<QPushButton *> m_pageButtons;
    QList<Grid *> m_grids;
    QPushButton *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    std::unique_ptr<StaffFileReport> m_file;
};

} // namespace staff
