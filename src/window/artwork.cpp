#include "window/artwork.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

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

// Rendered here rather than through the SVG icon plugin, which a minimal Qt
// installation may lack.
QPixmap render(const QString &resource, int size)
{
    registerPictures();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

QIcon toolbarIcon(const QString &name)
{
    QIcon icon;
    icon.addPixmap(render(QStringLiteral(":/icons/%1.svg").arg(name), 16));
    return icon;
}

QIcon applicationIcon()
{
    // The detailed drawing turns to mush at 16 pixels; a simpler one stands in there.
    QIcon icon;
    icon.addPixmap(render(QStringLiteral(":/icons/quillary-16.svg"), 16));
    for (int size : {24, 32, 48, 64, 128})
        icon.addPixmap(render(QStringLiteral(":/icons/quillary.svg"), size));
    return icon;
}

} // namespace quillary
