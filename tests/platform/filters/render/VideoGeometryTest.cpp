// Where the picture lands in the video window: stretched or letterboxed by its display
// shape (anamorphic DVD pictures included), then placed by the mixer's output rectangle,
// and the window point that maps back onto each picture pixel.
#include "filters/render/VideoGeometry.h"

#include <gtest/gtest.h>

namespace {

TVideoGeometry Geometry(QSize native, QSize aspect, QSize window, DWORD mode, NORMALIZEDRECT output = {0, 0, 1, 1})
{
    TVideoGeometry g;
    g.Native = native;
    g.AspectRatio = aspect;
    g.Window = window;
    g.AspectMode = mode;
    g.Output = output;
    return g;
}

TEST(VideoGeometryTest, PicturePlacement)
{
    struct TCase {
        const char *Name;
        TVideoGeometry Geometry;
        QRect Picture;
    };
    const TCase cases[] = {
        {"stretched", Geometry({720, 576}, {16, 9}, {400, 300}, VMR_ARMODE_NONE), QRect(0, 0, 400, 300)},
        {"16:9 letterboxed", Geometry({720, 576}, {16, 9}, {400, 300}, VMR_ARMODE_LETTER_BOX), QRect(0, 37, 400, 225)},
        {"4:3 pillarboxed", Geometry({720, 576}, {4, 3}, {640, 360}, VMR_ARMODE_LETTER_BOX), QRect(80, 0, 480, 360)},
        {"square pixels", Geometry({320, 240}, {}, {480, 240}, VMR_ARMODE_LETTER_BOX), QRect(80, 0, 320, 240)},
        {"output rectangle in the letterbox", Geometry({320, 240}, {}, {480, 240}, VMR_ARMODE_LETTER_BOX, {0.5f, 0.5f, 1, 1}),
         QRect(240, 120, 160, 120)},
        {"output rectangle past the edges", Geometry({320, 240}, {}, {320, 240}, VMR_ARMODE_NONE, {-0.5f, 0, 1.5f, 1}),
         QRect(-160, 0, 640, 240)},
        {"zero-sized window", Geometry({320, 240}, {}, {0, 0}, VMR_ARMODE_LETTER_BOX), QRect()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Geometry.Picture(), c.Picture) << c.Name;
}

TEST(VideoGeometryTest, WindowPointsMapOntoThePicture)
{
    const TVideoGeometry g = Geometry({720, 576}, {16, 9}, {400, 300}, VMR_ARMODE_LETTER_BOX);
    QPoint video;
    // A window pixel stands for the picture pixels under its centre (here 1.8 x 2.56 of them).
    EXPECT_TRUE(g.WindowToVideo({0, 37}, &video));
    EXPECT_EQ(video, QPoint(0, 1));
    EXPECT_TRUE(g.WindowToVideo({399, 261}, &video));
    EXPECT_EQ(video, QPoint(719, 574));
    EXPECT_TRUE(g.WindowToVideo({200, 149}, &video));
    EXPECT_EQ(video, QPoint(360, 288));
    EXPECT_FALSE(g.WindowToVideo({200, 10}, &video)); // in the bar above: clamped to the top row
    EXPECT_EQ(video, QPoint(360, 0));
    const TVideoGeometry none = Geometry({720, 576}, {}, {0, 0}, VMR_ARMODE_NONE);
    EXPECT_FALSE(none.WindowToVideo({5, 5}, &video));
}

} // namespace
