// SPDX-License-Identifier: GPL-3.0-or-later
// svgtopng INPUT.svg SIZE OUTPUT.png: renders the drawing to a square,
// transparent PNG of SIZE pixels.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Checks the arguments, loads the drawing, paints it into an image in memory and saves that,
// stopping at the first failure with 2 for a bad command line and 1 for a file it cannot read or
// write.
int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: svgtopng INPUT.svg SIZE OUTPUT.png\n");
        return 2;
    }
    bool sizeIsNumber = false;
    // Text such as "64px" clears the flag, as does a number too large for an int.
    const int size = QByteArray(argv[2]).toInt(&sizeIsNumber);
    if (!sizeIsNumber || size <= 0) {
        std::fprintf(stderr, "svgtopng: bad size '%s'\n", argv[2]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svgtopng: cannot read '%s'\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "svgtopng: cannot write '%s'\n", argv[3]);
        return 1;
    }
    return 0;
}
