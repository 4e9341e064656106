// An editable combo box whose list holds distinct texts in the order first added, however many
// there are: a list window's search texts, one per value shown. The texts are kept packed, each
// once, and the drop-down shows them in rows of one height, so that it opens at once on a
// million of them.
#pragma once

#include <QComboBox>

class DistinctTextModel;

class DistinctTextCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DistinctTextCombo(QWidget *parent = nullptr);

    // Adds the text at the end unless the list holds it already (compared exactly); the text
    // the box shows stays as it is. True when it was added.
    bool addText(const QString &text);
    // The same for many texts at once (one insertion into the list); the number added.
    int addTexts(const QStringList &texts);
    // Empties the list; the text the box shows stays.
    void clearTexts();

    void showPopup() override;

signals:
    // The drop-down is about to open: the owner adds the texts it has not added yet.
    void popupAboutToShow();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitRows();

    DistinctTextModel *m_texts;
};
