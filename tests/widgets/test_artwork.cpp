// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar pictures: crisp at any device pixel ratio, readable on light
// and dark palettes.
#include "window/artwork.h"
#include "../support/tablerows.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillary {
namespace {

const char *const kPictures[] = {"new", "open", "save", "saveas", "accept",
                                 "newsection", "rename", "delete", "datetime", "menu"};

// Sets the button colour for every colour group and leaves the other roles at their defaults.
QPalette paletteWithButtons(const QColor &button)
{
    QPalette palette;
    palette.setColor(QPalette::Button, button);
    return palette;
}

const QColor kLightButton(0xef, 0xef, 0xef);
const QColor kDarkButton(0x2b, 0x2b, 0x2b);

// Where a picture has ink that stands out from `background`.
std::vector<bool> readableInk(const QIcon &icon, const QColor &background)
{
    // At ratio 1 the list holds one value per pixel, row by row: x 3, y 2 is element 2 * 16 + 3 =
    // 35. Lists made from two palettes can thus be compared by index.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> readable;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor ink = image.pixelColor(x, y);
            // Pixels at most about half opaque do not count, since what shows there is largely the
            // background.
            readable.push_back(ink.alpha() > 128 && contrastRatio(ink, background) >= 3.0);
        }
    }
    return readable;
}

class ToolbarPicture : public testing::TestWithParam<const char *> {};

TEST_P(ToolbarPicture, HasDevicePixelsForEveryScale)
{
    const QIcon icon = toolbarIcon(QLatin1String(GetParam()), paletteWithButtons(kLightButton));
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
        // At 1.5 the pixmap must have 24 device pixels a side, at 3.0 it must have 48, while its
        // logical size below stays 16.
        EXPECT_EQ(pixmap.size(), QSize(qRound(16 * ratio), qRound(16 * ratio))) << "at " << ratio;
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16)) << "at " << ratio;
    }
}

TEST_P(ToolbarPicture, InkReadableOnLightButtonsStaysReadableOnDarkOnes)
{
    const QString name = QLatin1String(GetParam());
    const std::vector<bool> onLight = readableInk(toolbarIcon(name, paletteWithButtons(kLightButton)), kLightButton);
    const std::vector<bool> onDark = readableInk(toolbarIcon(name, paletteWithButtons(kDarkButton)), kDarkButton);
    int inLight = 0;
    int keptOnDark = 0;
    for (std::size_t i = 0; i < onLight.size(); ++i) {
        inLight += onLight[i];
        // The same pixel has to be readable on both, so ink that merely turns up elsewhere on dark
        // does not count.
        keptOnDark += onLight[i] && onDark[i];
    }
    // Without this an empty picture would pass, as 0 is at least 0 below.
    ASSERT_GT(inLight, 16) << "the picture is hardly readable even on light buttons";
    // Integer division rounds down: of 55 readable pixels, 495 / 10 = 49 must stay readable.
    EXPECT_GE(keptOnDark, inLight * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ToolbarPicture, testing::ValuesIn(kPictures));

TEST(ToolbarButtonPicture, IsDrawnAgainWhenThePaletteTurnsDark)
{
    QToolButton button;
    button.setPalette(paletteWithButtons(kLightButton));
    showToolbarPicture(&button, QStringLiteral("datetime"));
    // Measured against the dark colour although drawn for the light one, to have a count to beat.
    const std::vector<bool> before = readableInk(button.icon(), kDarkButton);
    // Only the palette changes; the picture is not asked for again, so the button itself has to
    // renew it.
    button.setPalette(paletteWithButtons(kDarkButton));
    const std::vector<bool> after = readableInk(button.icon(), kDarkButton);
    EXPECT_GT(std::count(after.begin(), after.end(), true), 2 * std::count(before.begin(), before.end(), true));
}

TEST(ApplicationIcon, HasEverySizeFrom16To256)
{
    const QList<QSize> sizes = applicationIcon().availableSizes();
    // Further sizes are allowed; these must be among them.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

} // namespace
} // namespace quillary
