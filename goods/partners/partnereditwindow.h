// F001_Client_Auto and F001_Supplier_Auto, the partner edit windows: the catalog edit window
// with a page control. Its first page holds the partner's boxes, the area chosen from the area
// catalog (quick add beside it) and the price mode; the other pages show the partner's
// dealings. Opened with "ADD", "EDIT" or "VIEW" (the partner shown, nothing stored).
#pragma once

#include "core/frames/editwindow.h"
#include "goods/partners/partnerconfig.h"

class QComboBox;
class QPushButton;
class QTabWidget;

namespace frames {
class CatalogChooser;
} // namespace frames

namespace partners {

class DealingsPage;

class PartnerEditWindow : public frames::CatalogEditWindow
{
    Q_OBJECT

public:
    explicit PartnerEditWindow(const PartnerConfig &config, QWidget *parent = nullptr);

    // The command word's opening steps, then the pages: every page's range from the first of
    // the month to today; the dealings pages selectable when viewing (the quotations also when
    // adding and changing); the card's buttons when changing.
    bool load() override;

    const PartnerConfig &partner() const { return m_partner; }
    frames::CatalogChooser *areaChooser() const { return m_area; }
    QComboBox *priceModeBox() const { return m_priceMode; }
    QTabWidget *pageControl() const { return m_pages; }
    // The dealings pages in the order of the page control, after the page of boxes.
    const QList<DealingsPage *> &dealingsPages() const { return m_dealings; }

protected:
    // The boxes' checks, then the area: none chosen is refused.
    bool check() override;
    // The number again under the table's lock, and the area the box names, inside the save.
    void checkStored(const QSqlDatabase &db, bool adding) override;
    // The boxes, the area's id and, when one is chosen, the price mode.
    frames::ColumnValues valuesToWrite(bool adding) override;
    void fillFromRecord(const QSqlRecord &record) override;
    // Esc closes an open area list and nothing else (in the list too); with the list closed it
    // closes a viewing window.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static frames::EditWindowConfig withOwnBoxes(const PartnerConfig &config);
    void putBoxesOnFirstPage();
    void showCard(bool print);

    PartnerConfig m_partner;
    frames::CatalogChooser *m_area = nullptr;
    QComboBox *m_priceMode = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<DealingsPage *> m_dealings;
    QPushButton *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    qint64 m_areaId = 0; // the area written, found inside the save
};

} // namespace partners
