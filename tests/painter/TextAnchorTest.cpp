// Where the painter sets a text against its anchor: one anchored at its bottom stands on the
// anchor with its descent, so that a count or a length set on a bar's line is read clear of
// the line.
#include "painter/DrawingPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ruv::drawpaint {
namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "test_painter";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// The first row of the image that is not all white (-1 none).
int firstInkedRow(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return y;
            }
        }
    }
    return -1;
}

TEST(TextAnchor, ATextAnchoredAtItsBottomStandsClearOfItsLine) {
    application();
    // A bar's line (slot 1) and, on it, texts with descenders (slot 2), left and right of
    // the anchor, as the bar details set their count and length.
    for (const uint8_t alignment : {uint8_t{1}, uint8_t{7}}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        drawfile::Entity line;
        line.kind = drawfile::EntityKind::Line;
        line.x = -4.0;
        line.colour = 1;
        line.style = 1;
        line.tail = {{8.0, 0.0}};
        drawfile::Entity text;
        text.kind = drawfile::EntityKind::Text;
        text.colour = 2;
        text.style = 1;
        text.size = 1.0;
        text.alignment = alignment;
        text.text = u"3\u00f820 L=gjpq";
        Drawing drawing{{line, text}, {true, -4.0, -1.0, 4.0, 1.0}};
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            Paint(painter, drawing, QRectF(0, 0, 800, 200));
        }
        QImage lineOnly(image.size(), QImage::Format_RGB32);
        lineOnly.fill(Qt::white);
        {
            QPainter painter(&lineOnly);
            Paint(painter, Drawing{{line}, drawing.extents}, QRectF(0, 0, 800, 200));
        }
        // The line alone; then no ink of the text below its top row (antialiasing may tint it).
        const int lineTop = firstInkedRow(lineOnly);
        ASSERT_GE(lineTop, 0);
        int lowestInk = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != lineOnly.pixel(x, y)) {
                    lowestInk = y;
                }
            }
        }
        ASSERT_GE(lowestInk, 0);
        EXPECT_LE(lowestInk, lineTop)
            << "text ink reaches row " << lowestInk << ", line at " << lineTop;
    }
}

} // namespace
} // namespace ruv::drawpaint
