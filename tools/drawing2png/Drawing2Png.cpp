// drawing2png: renders a binary drawing file or a graphic intermediate file to a PNG with the
// painter the CAD stand-in uses, and says how many entities it read.
//
//   drawing2png [--kind K] [--view X Y ZOOM] [--size W H] IN OUT.png
// --view centres the picture on (X, Y) of the drawing, magnified ZOOM times the fitted view.
//
// K is the graphic kind of a binary file, which chooses the style slots of its pens; an
// intermediate file names its styles itself. Exit status: 0 written, 1 the file was refused
// or the picture not written, 2 wrong arguments (said before Qt starts).
#include "drawing/format/DrawingRecords.h"
#include "drawing/format/IntermediateReader.h"
#include "painter/DrawingPainter.h"
#include "platform/qt/PngFile.h"
#include "platform/qt/ProgramOptions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int DefaultWidth = 1200;
constexpr int DefaultHeight = 900;
constexpr int SmallestSide = 100;
constexpr int LargestSide = 8000;
constexpr int Margin = 20;
constexpr std::string_view StartMark = "START_GRAPHIC_INTERMEDIATE_FILE";
constexpr std::size_t MarkWindow = 1024;

constexpr const char* Usage =
    "Uso: drawing2png [--kind K] [--view X Y ZOOM] [--size L A] IN OUT.png\n"
    "Disegna in OUT.png un file di disegno binario o un file grafico intermedio IN con il\n"
    "pittore del CAD di prova, e scrive quante entit\u00e0 ha letto\n"
    "(\"entit\u00e0 disegnate: N\").\n"
    "\n"
    "  --kind K         il tipo di grafico di un file binario, che sceglie gli stili delle\n"
    "                   sue penne (0 se non dato); un file intermedio nomina i suoi\n"
    "  --view X Y ZOOM  centra l'immagine sul punto (X, Y) del disegno, ingrandita ZOOM\n"
    "                   volte rispetto alla vista adattata\n"
    "  --size L A       larghezza e altezza in pixel, da 100 a 8000 (1200 900 se non date)\n"
    "  -h, --help       mostra questo aiuto e termina\n"
    "  --version        mostra la versione e termina\n"
    "\n"
    "Stato di uscita: 0 immagine scritta, 1 file rifiutato o immagine non scritta,\n"
    "2 riga di comando sbagliata.\n";
constexpr ruv::qt::ProgramText Program{"drawing2png", Usage, "drawing2png (Ruv) versione 10.31"};

// What the command line asks for.
struct Request {
    int32_t kind = 0;
    int width = DefaultWidth;
    int height = DefaultHeight;
    ruv::drawpaint::View view;
    bool viewGiven = false;
    QString in;
    QString out;
};

// "--view X Y ZOOM" and "--size W H" take more than one word: each becomes one value
// ("--view=X Y ZOOM"), so that a negative X is no option.
QStringList GatherValues(QStringList arguments) {
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        const QString option = arguments.at(i);
        const qsizetype words =
            option == QLatin1String("--view") || option == QLatin1String("-view")   ? 3
            : option == QLatin1String("--size") || option == QLatin1String("-size") ? 2
                                                                                    : 0;
        const qsizetype taken = std::min(words, arguments.size() - 1 - i);
        if (taken > 0) {
            arguments[i] =
                option + QLatin1Char('=') + arguments.mid(i + 1, taken).join(QLatin1Char(' '));
            arguments.remove(i + 1, taken);
        }
    }
    return arguments;
}

// The numbers of a value, all of them read whole; false when one is not a number.
template <typename Number> bool ReadNumbers(const QString& value, std::vector<Number>& numbers) {
    for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const std::string text = word.toStdString();
        Number number{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) {
            return false;
        }
        if constexpr (std::is_floating_point_v<Number>) {
            if (!std::isfinite(number)) {
                return false;
            }
        }
        numbers.push_back(number);
    }
    return true;
}

// Reads the command line into request; answers -1 to go on, else the status to end with.
int ReadRequest(const QStringList& arguments, Request& request) {
    QCommandLineParser parser;
    const QCommandLineOption kind(QStringLiteral("kind"), QString(), QStringLiteral("K"));
    const QCommandLineOption view(QStringLiteral("view"), QString(), QStringLiteral("X Y ZOOM"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("L A"));
    parser.addOptions({kind, view, size});
    if (const int status = ruv::qt::ReadCommandLine(parser, GatherValues(arguments), Program);
        status >= 0) {
        return status;
    }
    if (const int status = ruv::qt::RefuseExtraArguments(parser, 2, Program); status >= 0) {
        return status;
    }
    auto refuse = [](const QString& why) { return ruv::qt::RefuseCommandLine(Program, why); };
    if (parser.isSet(kind)) {
        std::vector<int32_t> numbers;
        if (!ReadNumbers(parser.value(kind), numbers) || numbers.size() != 1) {
            return refuse(QStringLiteral("--kind vuole un numero intero: ") + parser.value(kind));
        }
        request.kind = numbers.front();
    }
    if (parser.isSet(view)) {
        std::vector<double> numbers;
        if (!ReadNumbers(parser.value(view), numbers) || numbers.size() != 3 || !(numbers[2] > 0)) {
            return refuse(QStringLiteral("--view vuole tre numeri X Y ZOOM, con ZOOM maggiore "
                                         "di zero: ") +
                          parser.value(view));
        }
        request.view.x = numbers[0];
        request.view.y = numbers[1];
        request.view.scale = numbers[2];
        request.viewGiven = true;
    }
    if (parser.isSet(size)) {
        std::vector<int> numbers;
        if (!ReadNumbers(parser.value(size), numbers) || numbers.size() != 2 ||
            numbers[0] < SmallestSide || numbers[1] < SmallestSide || numbers[0] > LargestSide ||
            numbers[1] > LargestSide) {
            return refuse(QStringLiteral("--size vuole due numeri interi L A da 100 a 8000: ") +
                          parser.value(size));
        }
        request.width = numbers[0];
        request.height = numbers[1];
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() < 2) {
        return refuse(files.isEmpty() ? QStringLiteral("mancano IN e OUT.png")
                                      : QStringLiteral("manca OUT.png"));
    }
    // The picture is always written as PNG: another name would lie about its bytes.
    if (!files[1].endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        return refuse(QStringLiteral("il file d'uscita deve finire in .png: ") + files[1]);
    }
    request.in = files[0];
    request.out = files[1];
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Request request;
    if (const int status = ReadRequest(ruv::qt::ArgumentList(argc, argv), request); status >= 0) {
        return status;
    }
    ruv::drawpaint::View& view = request.view;
    const int width = request.width;
    const int height = request.height;
    const QByteArray in = request.in.toLocal8Bit();
    errno = 0;
    std::ifstream file(QFile::encodeName(request.in).toStdString(), std::ios::binary);
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "drawing2png: impossibile leggere %s: %s\n", in.constData(),
                     ruv::posix::ErrorReason(error).c_str());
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
            std::fprintf(stderr, "drawing2png: %s rifiutato: %s\n", in.constData(), error.c_str());
            return 1;
        }
        count = read.entities.size();
        drawing = ruv::drawpaint::FromHandles(std::move(read.entities));
    } else {
        std::vector<ruv::drawfile::Entity> entities;
        if (!ruv::drawfile::ReadDrawing(bytes, entities, error)) {
            std::fprintf(stderr, "drawing2png: %s rifiutato: %s\n", in.constData(), error.c_str());
            return 1;
        }
        count = entities.size();
        drawing = ruv::drawpaint::FromPens(std::move(entities), request.kind);
    }

    // Qt only to paint: a file refused needs no platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QRectF area(Margin, Margin, width - 2 * Margin, height - 2 * Margin);
        if (request.viewGiven && drawing.extents.valid) {
            // The view offsets the fitted drawing's centre.
            view.x -= (drawing.extents.minX + drawing.extents.maxX) / 2;
            view.y -= (drawing.extents.minY + drawing.extents.maxY) / 2;
        }
        ruv::drawpaint::Paint(painter, drawing, area,
                              request.viewGiven ? view : ruv::drawpaint::View{});
    }
    if (const std::string cause = ruv::qt::WritePng(image, request.out); !cause.empty()) {
        std::fprintf(stderr, "drawing2png: impossibile scrivere %s: %s\n",
                     request.out.toLocal8Bit().constData(), cause.c_str());
        return 1;
    }
    std::printf("entit\u00e0 disegnate: %zu\n", count);
    return 0;
}
