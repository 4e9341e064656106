// Draws the pictures of the business guide page into the folder given as the argument: a
// normal and a highlighted picture per button, named as the page looks them up.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Both strings point at literals, so the table can be constexpr. main() reads the glyph as UTF-8,
// so this source has to stay saved in that encoding.
struct Tile
{
    // Base of the file names: "2001" gives 2001.jpg and 2001s.jpg. A name used twice would
    // overwrite the earlier picture without a message.
    const char *name;
    const char *glyph;
    QRgb colour;
};

// Written without an alpha byte. QColor ignores alpha when built from a QRgb and makes the colour
// opaque.
constexpr QRgb Purchasing = 0x1771A5;
constexpr QRgb Sales = 0x2E9D5B;
constexpr QRgb Warehouse = 0xD9822B;
constexpr QRgb Payables = 0x8E44AD;
constexpr QRgb Receivables = 0x16A085;
constexpr QRgb Cash = 0xB7472A;
constexpr QRgb MasterData = 0x4A6FA5;
constexpr QRgb System = 0x566573;

// The big picture buttons: one tile per document or catalog with its key character.
constexpr Tile kTiles[] = {
    {"2001", "订", Purchasing},  {"2002", "收", Purchasing},  {"2003", "付", Purchasing},
    {"2004", "预", Purchasing},  {"2005", "退", Purchasing},  {"2006", "现", Purchasing},
    {"7001", "订", Sales},       {"7002", "销", Sales},       {"7003", "收", Sales},
    {"7004", "预", Sales},       {"7005", "退", Sales},       {"7006", "现", Sales},
    {"4001", "盘", Warehouse},   {"4002", "成", Warehouse},   {"4003", "入", Warehouse},
    {"4004", "出", Warehouse},   {"4005", "退", Warehouse},   {"4006", "领", Warehouse},
    {"4007", "调", Warehouse},   {"3001", "汇", Payables},    {"3002", "明", Payables},
    {"3003", "汇", Receivables}, {"3004", "明", Receivables}, {"6001", "支", Cash},
    {"6002", "收", Cash},        {"6003", "存", Cash},        {"6004", "帐", Cash},
    {"1001", "客", MasterData},  {"1002", "供", MasterData},  {"1003", "地", MasterData},
    {"1004", "货", MasterData},  {"1005", "类", MasterData},  {"1006", "仓", MasterData},
    {"1007", "员", MasterData},  {"1008", "部", MasterData},  {"1009", "称", MasterData},
    {"1010", "职", MasterData},  {"1011", "工", MasterData},  {"1012", "籍", MasterData},
    {"1013", "离", MasterData},  {"1014", "帐", MasterData},  {"1015", "付", MasterData},
    {"1101", "司", System},      {"1102", "权", System},      {"1103", "密", System},
    {"1104", "备", System},      {"1105", "还", System},
};

// Picture sides in pixels. Only the tile's box follows its constant; radii, font size and the
// coordinates of the smaller drawings are fixed numbers, so a new size here needs those adjusted
// too.
constexpr int kTileSize = 56;
constexpr int kSmallSize = 20;
constexpr int kMenuSize = 16;

QFont cjkFont(int pixels)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Pixels, not points, so the characters keep their size in the picture whatever the screen's
    // resolution.
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A new QImage holds uninitialised pixels, so the fill must come before any painting. JPEG has no
// transparency either: what shows outside the rounded corners is this white.
QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white); // the page's panels are white
    return image;
}

// A rounded tile with a soft gradient and the key character; the highlighted one is brighter
// and ringed.
QImage tile(const QString &glyph, QColor colour, bool highlighted)
{
    QImage image = canvas(kTileSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The margin of 3 leaves room for the ring. The box spans 3 to 53; widened by 1.5 it spans 1.5
    // to 54.5, and a pen 3 wide then covers 0 to 56, just the canvas, with its inner edge meeting
    // the tile.
    const QRectF box(3, 3, kTileSize - 6, kTileSize - 6);
    if (highlighted) {
        // Changes the function's own copy, so the ring, which is lighter still, and the gradient
        // below both start from the brightened colour.
        colour = colour.lighter(118);
        p.setPen(QPen(colour.lighter(160), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 13, 13);
    }
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour);
    // Without this the tile would get an outline, from the ring's pen or from the painter's
    // default one.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 11, 11);
    // A light sheen on the upper half.
    QPainterPath sheen;
    // With the box 50 high, the bottom edge moves up by 25, so the sheen runs from y 5 to 28. Its
    // radius of 9 is the tile's 11 less the inset of 2, which keeps the corners parallel.
    sheen.addRoundedRect(box.adjusted(2, 2, -2, -box.height() / 2), 9, 9);
    p.fillPath(sheen, QColor(255, 255, 255, highlighted ? 60 : 38));
    p.setFont(cjkFont(28));
    // The shadow goes first, shifted right and down, so that the white character covers all but
    // its edge.
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(box.translated(1, 1.5), Qt::AlignCenter, glyph);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, glyph);
    return image;
}

// The report-centre picture: a small sheet with bars.
QImage reportPicture(bool highlighted)
{
    QImage image = canvas(kSmallSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(Purchasing);
    p.setPen(QPen(blue, 1.2));
    p.setBrush(highlighted ? blue.lighter(185) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(3.5, 2.5, 13, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted ? QColor(Warehouse) : blue);
    const double heights[] = {4, 8, 6};
    for (int i = 0; i < 3; ++i) {
        // y grows downwards, so each bar starts at 15 minus its height and all stand on y 15. The
        // lefts are 6, 9.2 and 12.4; the last bar ends at 14.6, inside the sheet's right edge of
        // 16.5.
        p.drawRect(QRectF(6 + i * 3.2, 15 - heights[i], 2.2, heights[i]));
    }
    return image;
}

// The related-functions picture: a round badge with an arrow.
QImage relatedPicture(bool highlighted)
{
    QImage image = canvas(kSmallSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(Sales);
    p.setPen(QPen(green, 1.4));
    p.setBrush(highlighted ? green : QColor(Qt::white));
    p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
    // The arrow takes the opposite colour of the badge's filling, or it would vanish in one of the
    // two states.
    p.setPen(QPen(highlighted ? QColor(Qt::white) : green, 2, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8.5, 6.5), QPointF(12, 10), QPointF(8.5, 13.5)}));
    return image;
}

// The menu and title buttons' picture: a chevron on the buttons' blue.
QImage menuPicture()
{
    QImage image(kMenuSize, kMenuSize, QImage::Format_RGB32);
    image.fill(QColor(Purchasing));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The points span 6 to 10 across and 4 to 12 down, which centres the chevron on (8, 8) of the
    // 16 pixel picture.
    p.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(10, 8), QPointF(6, 12)}));
    return image;
}

// Reports a failure and returns it instead of stopping, so the caller decides how to go on. The
// format is given outright and does not depend on the name's ending.
bool save(const QImage &image, const QDir &folder, const QString &name)
{
    if (!image.save(folder.filePath(name), "JPG", 100)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text needs the GUI application's fonts, so this comes before any picture. It also
    // takes Qt's own options out of argc and argv, which is why the arguments are checked after
    // it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and also succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const Tile &t : kTiles) {
        const QString glyph = QString::fromUtf8(t.glyph);
        const QString name = QLatin1String(t.name);
        // &= does not short-circuit: after one failed file the others are still written, and the
        // exit code is 1 at the end. With && the first failure would skip the rest.
        ok &= save(tile(glyph, QColor(t.colour), false), folder, name + QLatin1String(".jpg"));
        ok &= save(tile(glyph, QColor(t.colour), true), folder, name + QLatin1String("s.jpg"));
    }
    const QColor split(0x7D5BA6);
    ok &= save(tile(QStringLiteral("拆"), split, false), folder,
               QStringLiteral("M001_Good_Split.jpg"));
    // The highlighted split picture is marked by _EN, not by the s the tiles use.
    ok &= save(tile(QStringLiteral("拆"), split, true), folder,
               QStringLiteral("M001_Good_Split_EN.jpg"));
    ok &= save(reportPicture(false), folder, QStringLiteral("0001.jpg"));
    ok &= save(reportPicture(true), folder, QStringLiteral("0001s.jpg"));
    ok &= save(relatedPicture(false), folder, QStringLiteral("0002.jpg"));
    ok &= save(relatedPicture(true), folder, QStringLiteral("0002s.jpg"));
    ok &= save(menuPicture(), folder, QStringLiteral("0003.jpg"));
    return ok ? 0 : 1;
}
