// An editable combo box whose list holds distinct texts in the order first added, however many
// there are: a list window's search texts, one per value shown. The texts are kept packed, each
// once, and the drop-down shows them in rows of one height, so that it opens at once on a
// million of them.
#pragma once

#include <QComboBox>

#include <functional>
#include <optional>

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
    // Empties the list; the text the box shows stays. Further texts are dropped.
    void clearTexts();

    // The next texts of a source too long to read at once, or none when it has no more.
    using FurtherTexts = std::function<std::optional<QStringList>()>;
    // The list goes on with the source's texts as the drop-down is scrolled to its end, a
    // batch at a time, each text once as addTexts adds them. Replaces the source before.
    void setFurtherTexts(FurtherTexts next);
    void dropFurtherTexts();
    bool hasFurtherTexts() const;

    void showPopup() override;

signals:
    // The drop-down is about to open: the owner adds the texts it has not added yet.
    void popupAboutToShow();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitRows();
    void readFurtherTexts();

    DistinctTextModel *m_texts;
    FurtherTexts m_further;
};
