// The business guide page (F008_Guide): the firm's work as picture buttons, one panel per business
// area, opening the same windows as the main menu.
#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class QStackedWidget;

class GuidePage : public QWidget
{
    Q_OBJECT
public:
    explicit GuidePage(QWidget *parent = nullptr);

    // Sets every button's pictures from the folder and enables each panel button by the
    // operator's browse right.
    void loadPictures(const QString &folder);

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
