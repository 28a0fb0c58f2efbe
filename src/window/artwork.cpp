// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/artwork.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// The pictures live in this static library, whose resources Qt does not
// register by itself.
static void registerPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(quillary);
        return true;
    }();
    (void)registered;
}

namespace quillary {

namespace {

// Readable ink stands out from its background by at least this contrast
// ratio (the level asked of large text and of user interface pictures).
constexpr double kReadableContrast = 3.0;

// Rendered here rather than through the SVG icon plugin, which a minimal Qt
// installation may lack.
QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

double relativeLuminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

namespace {

double contrastOfLuminances(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    return contrastOfLuminances(relativeLuminance(a), relativeLuminance(b));
}

namespace {

bool isDark(const QColor &background)
{
    return relativeLuminance(background) < 0.18;
}

// Ink that would vanish into a dark background gets lighter, keeping its
// hue, until it stands out; ink that already does is left as drawn.
QImage lightenedFor(QImage image, const QColor &background)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    const double backgroundLuminance = relativeLuminance(background);
    const auto readable = [backgroundLuminance](const QColor &ink) {
        return contrastOfLuminances(relativeLuminance(ink), backgroundLuminance) >= kReadableContrast;
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QColor ink = QColor::fromRgba(line[x]);
            if (ink.alpha() == 0 || readable(ink))
                continue;
            float hue, saturation, lightness, alpha;
            ink.getHslF(&hue, &saturation, &lightness, &alpha);
            lightness = std::max(lightness, 1.0f - lightness);
            ink.setHslF(hue, saturation, lightness, alpha);
            while (!readable(ink) && lightness < 1.0f) {
                lightness = std::min(1.0f, lightness + 0.05f);
                ink.setHslF(hue, saturation, lightness, alpha);
            }
            line[x] = ink.rgba();
        }
    }
    return image;
}

class PictureRefresher : public QObject
{
public:
    PictureRefresher(QToolButton *button, QString name)
        : QObject(button)
        , m_name(std::move(name))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            auto *button = static_cast<QToolButton *>(watched);
            button->setIcon(toolbarIcon(m_name, button->palette()));
        }
        return false;
    }

private:
    QString m_name;
};

} // namespace

QIcon toolbarIcon(const QString &name, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Button);
    registerPictures();
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QIcon icon;
    // 1x, 1.5x, 2x, 3x and 4x: Qt picks the one that matches the screen.
    for (int size : {16, 24, 32, 48, 64}) {
        QImage image = render(renderer, size);
        if (isDark(background))
            image = lightenedFor(image, background);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void showToolbarPicture(QToolButton *button, const QString &name)
{
    button->setIcon(toolbarIcon(name, button->palette()));
    button->installEventFilter(new PictureRefresher(button, name));
}

QIcon applicationIcon()
{
    // The detailed drawing turns to mush at 16 pixels; a simpler one stands in there.
    registerPictures();
    QSvgRenderer small(QStringLiteral(":/icons/quillary-16.svg"));
    QSvgRenderer detailed(QStringLiteral(":/icons/quillary.svg"));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(render(small, 16)));
    for (int size : {24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(render(detailed, size)));
    return icon;
}

} // namespace quillary
