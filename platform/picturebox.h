// A picture box (the company logo, a staff photo): the picture is read from bytes in memory,
// never through a file, shrunk to fit the box when it is larger (never enlarged), and centred.
// A double-click on the box or the picture asks for another one.
#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;

class PictureBox : public QFrame
{
    Q_OBJECT
public:
    // The box takes the objectName the window gives it; the picture inside is imageName.
    explicit PictureBox(const QString &imageName, QWidget *parent = nullptr);

    // Shows the picture the bytes hold, whatever its format as long as Qt reads it; false,
    // with the box showing the notice instead, when they hold none.
    bool setPicture(const QByteArray &bytes, const QString &notice = {});
    // An empty box, with a notice text when given.
    void clearPicture(const QString &notice = {});
    bool hasPicture() const { return !m_picture.isNull(); }
    QPixmap picture() const { return m_picture; }
    QLabel *image() const { return m_image; }
    QString notice() const;

signals:
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPicture();

    QLabel *m_image;
    QLabel *m_notice;
    QPixmap m_picture;
};

// The size a picture of its natural size takes in a box: the natural size when it fits, else
// shrunk, its sides in proportion, until it fits.
QSize thumbSize(const QSize &natural, const QSize &box);

// The format of a picture's bytes ("png", "jpeg" ...) when Qt can show them; empty otherwise.
QString pictureFormat(const QByteArray &bytes);

// A picture file the user picks to keep in the book (a logo, a photo): asked for with the file
// dialog "浏览相片" and read at once, so that what is shown is what a save stores. No path when
// the dialog was cancelled; else the bytes, or a refusal for a message box when the file is
// larger than 10 MB, cannot be read or is empty (`what` names the picture: 公司标志, 相片).
struct PickedPicture
{
    QString path;
    QByteArray bytes;
    QString refusal;
};
PickedPicture pickPictureFile(QWidget *owner, const QString &what);

// The extension of a file's name: the text after the last "." of the name, without the dot
// ("logo.company.png" gives "png"); empty for a name without one.
QString fileExtension(const QString &path);
