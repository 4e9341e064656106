// The buttons of the business guide page as data: each button's menu key, caption, panel, area
// and picture, the window it opens and the key its browse right is asked under.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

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

// The menu buttons' picture.
inline constexpr const char *GuideMenuPicture = "0003.jpg";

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
