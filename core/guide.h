// The business guide page: the firm's work as picture buttons, one panel per business area,
// opening the same windows as the main menu.
#pragma once

#include <QString>
#include <QWidget>

#include <span>

class QAbstractButton;
class QPushButton;
class QStackedWidget;

namespace core {

enum class GuideArea {
    Flow,    // the documents of a business area, big picture buttons
    Reports, // the report centre (and the headed groups of the report panel): small buttons
    Related, // related functions: small buttons
    Plain,   // a panel of big picture buttons only
};

struct GuideButton
{
    const char *name; // a menu key, plus a digit where one window has buttons on several panels
    const char *caption;
    int panel;
    GuideArea area;
    const char *picture = nullptr; // picture number; nullptr: the area's shared picture
    const char *heading = nullptr; // the group heading on the report panel
};

std::span<const GuideButton> guideButtons();

// The window (or action) a button opens and the key its browse right is asked under.
QString guideTarget(const QString &buttonName);
QString guideBrowseKey(const QString &buttonName);

// The picture file names of a button, normal and highlighted (empty when it has none).
QString guidePicture(const GuideButton &button);
QString guideHighlight(const GuideButton &button);

// Every picture file the page shows, for the build that draws them.
QStringList guidePictureFiles();

} // namespace core

class F008_Guide : public QWidget
{
    Q_OBJECT
public:
    explicit F008_Guide(QWidget *parent = nullptr);

    // Sets every button's pictures from the folder and enables each panel button by the
    // operator's browse right.
    void uLoadPic(const QString &folder);

    int currentPanel() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTitle();
    void buildMenuButtons();
    void buildPanels();
    QWidget *buildPanel(int panel);
    void menuButtonClicked(int index);
    void panelButtonClicked(const QString &name);
    void startFrontDesk();

    QList<QPushButton *> m_menuButtons;
    QList<QAbstractButton *> m_panelButtons;
    QList<QAbstractButton *> m_titleButtons;
    QStackedWidget *m_panels = nullptr;
    bool m_centred = false;
};
