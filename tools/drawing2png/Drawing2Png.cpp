// drawing2png: renders a binary drawing file or a graphic intermediate file to a PNG with the
// painter the CAD stand-in uses, and says how many entities it read.
//
//   drawing2png [--kind K] [--view X Y ZOOM] [--size W H] IN OUT.png
// --view centres the picture on (X, Y) of the drawing, magnified ZOOM times the fitted view.
//
// K is the graphic kind of a binary file, which chooses the style slots of its pens; an
// intermediate file names its styles itself. Exit status: 0 written, 1 the file was refused
// or the picture not written, 2 wrong arguments.
#include "drawing/format/DrawingRecords.h"
#include "drawing/format/IntermediateReader.h"
#include "painter/DrawingPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int DefaultWidth = 1200;
constexpr int DefaultHeight = 900;
constexpr int Margin = 20;
constexpr std::string_view StartMark = "START_GRAPHIC_INTERMEDIATE_FILE";
constexpr std::size_t MarkWindow = 1024;

int usage() {
    std::fprintf(stderr,
                 "usage: drawing2png [--kind K] [--view X Y ZOOM] [--size W H] IN OUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int32_t kind = 0;
    int width = DefaultWidth;
    int height = DefaultHeight;
    ruv::drawpaint::View view;
    bool viewGiven = false;
    std::string in;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--kind" && i + 1 < argc) {
            const std::string value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), kind);
            if (error != std::errc() || end != value.data() + value.size()) {
                return usage();
            }
        } else if (argument == "--view" && i + 3 < argc) {
            char* end = nullptr;
            view.x = std::strtod(argv[++i], &end);
            view.y = std::strtod(argv[++i], &end);
            view.scale = std::strtod(argv[++i], &end);
            if (!(view.scale > 0)) {
                return usage();
            }
            viewGiven = true;
        } else if (argument == "--size" && i + 2 < argc) {
            width = std::atoi(argv[++i]);
            height = std::atoi(argv[++i]);
            if (width < 100 || height < 100 || width > 8000 || height > 8000) {
                return usage();
            }
        } else if (in.empty()) {
            in = argument;
        } else if (out.empty()) {
            out = argument;
        } else {
            return usage();
        }
    }
    if (in.empty() || out.empty()) {
        return usage();
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);

    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "drawing2png: cannot read %s\n", in.c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::string error;
    ruv::drawpaint::Drawing drawing;
    std::size_t count = 0;
    if (std::string_view(bytes).substr(0, MarkWindow).find(StartMark) != std::string_view::npos) {
        ruv::drawfile::IntermediateDrawing read;
        if (!ruv::drawfile::ReadIntermediateFile(bytes, read, error)) {
            std::fprintf(stderr, "drawing2png: %s refused: %s\n", in.c_str(), error.c_str());
            return 1;
        }
        count = read.entities.size();
        drawing = ruv::drawpaint::FromHandles(std::move(read.entities));
    } else {
        std::vector<ruv::drawfile::Entity> entities;
        if (!ruv::drawfile::ReadDrawing(bytes, entities, error)) {
            std::fprintf(stderr, "drawing2png: %s refused: %s\n", in.c_str(), error.c_str());
            return 1;
        }
        count = entities.size();
        drawing = ruv::drawpaint::FromPens(std::move(entities), kind);
    }

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QRectF area(Margin, Margin, width - 2 * Margin, height - 2 * Margin);
        if (viewGiven && drawing.extents.valid) {
            // The view offsets the fitted drawing's centre.
            view.x -= (drawing.extents.minX + drawing.extents.maxX) / 2;
            view.y -= (drawing.extents.minY + drawing.extents.maxY) / 2;
        }
        ruv::drawpaint::Paint(painter, drawing, area, viewGiven ? view : ruv::drawpaint::View{});
    }
    if (!image.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "drawing2png: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("entities %zu\n", count);
    return 0;
}
