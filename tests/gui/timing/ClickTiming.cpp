// Run by hand, not by CTest: how long "Calcolo + Verifica" on the largest job takes from the
// click on the menu item to the results report painted in the viewer, with the stand-in CAD
// program, and where the time goes (every click, then p50, p90 and the worst over RUV_CLICKS
// clicks, 20 by default); how long Ctrl+End pressed as soon as the report is shown takes to
// paint its last line, or another first input (RUV_FIRST_INPUT: pagedown, wheel, click or
// scrollbar) to the next paint; and how long the program takes from its start to the
// first frame of its main window, with and without a document on the command line (the
// start-up probe, run as a process of its own, offscreen and on the X server of DISPLAY, side
// by side). Offscreen, or on an X server with QT_QPA_PLATFORM=xcb; tools/timing.sh runs it
// both ways under a virtual X server with a window manager. Prints the figures; asserts
// nothing about them.
#include "Spread.h"
#include "TestPaths.h"
#include "tests/gui/RealCadFixture.h"

#include "frontend/ErrorMessageDlg.h"
#include "jobs/LargestJob.h"
#include "platform/qt/AnsiText.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ReinforcementRecords.h"
#include "tests/support/ScratchFolder.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::test {
namespace {

constexpr int Runs = 7;

int64_t nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double ms(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The real link, with the start and end of every op it hands over to the CAD program.
class TimedCadLink : public RunningCadLink {
public:
    using RunningCadLink::RunningCadLink;
    struct Op {
        int32_t op;
        int64_t start, end;
    };
    std::vector<Op> delivered;

protected:
    int32_t Deliver(const Message& message) override {
        const int64_t start = nowNs();
        const int32_t answer = RunningCadLink::Deliver(message);
        delivered.push_back({message.op, start, nowNs()});
        return answer;
    }
};

// The viewer's text area as the screen has it (its accessor would complete the text first).
QPlainTextEdit* areaOf(CErrorMessageDlg& viewer) {
    return viewer.findChild<QPlainTextEdit*>(QStringLiteral("textArea"));
}

// Counts the paints of a widget; the time of the first.
class PaintCounter : public QObject {
public:
    int paints = 0;
    int64_t first = 0, last = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            last = nowNs();
            if (paints++ == 0) {
                first = last;
            }
        }
        return false;
    }
};

// Ctrl+End on the viewer's text area; how long until a paint shows its last line, lastLine
// (the text area scrolled to the end of a document that ends with it); *whole: until the whole
// text is in as well. Where Ctrl+End does not scroll, End follows it, and *endKey says so.
double ctrlEndToLastLine(CErrorMessageDlg& viewer, const QString& lastLine, double* whole,
                         bool* endKey) {
    QPlainTextEdit* area = areaOf(viewer);
    QScrollBar* bar = area->verticalScrollBar();
    PaintCounter counter;
    area->viewport()->installEventFilter(&counter);
    const int64_t start = nowNs();
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    if (!viewer.filling() && bar->value() != bar->maximum()) {
        *endKey = true;
        QTest::keyClick(area, Qt::Key_End);
    }
    const int before = counter.paints;
    const int64_t limit = start + 5'000'000'000;
    const auto atEnd = [&] {
        return bar->value() == bar->maximum() && area->document()->lastBlock().text() == lastLine;
    };
    // The first paint once the text area is at the end.
    int paintsAtEnd = -1;
    int64_t end = 0;
    while ((end == 0 || viewer.filling()) && nowNs() < limit) {
        if (end == 0 && paintsAtEnd < 0 && atEnd()) {
            paintsAtEnd = std::max(counter.paints, before);
        } else if (end == 0 && paintsAtEnd >= 0 && counter.paints > paintsAtEnd) {
            end = counter.last;
            continue;
        }
        QApplication::processEvents();
    }
    *whole = ms(nowNs() - start);
    area->viewport()->removeEventFilter(&counter);
    return ms((end != 0 ? end : nowNs()) - start);
}

// What the user does first once the report is shown (RUV_FIRST_INPUT: ctrl-end, the default,
// pagedown, wheel, click or scrollbar).
enum class FirstInput { CtrlEnd, PageDown, Wheel, Click, ScrollBar };

FirstInput firstInputKind() {
    const char* text = std::getenv("RUV_FIRST_INPUT");
    const std::string name = text != nullptr ? text : "";
    if (name == "pagedown") {
        return FirstInput::PageDown;
    }
    if (name == "wheel") {
        return FirstInput::Wheel;
    }
    if (name == "click") {
        return FirstInput::Click;
    }
    if (name == "scrollbar") {
        return FirstInput::ScrollBar;
    }
    return FirstInput::CtrlEnd;
}

const char* firstInputName(FirstInput input) {
    switch (input) {
    case FirstInput::PageDown:
        return "PageDown";
    case FirstInput::Wheel:
        return "wheel notch";
    case FirstInput::Click:
        return "click in the text";
    case FirstInput::ScrollBar:
        return "click on the scroll bar below its handle";
    case FirstInput::CtrlEnd:
        break;
    }
    return "Ctrl+End";
}

// What the text area shows at its top: the scroll bars' values, the first line's number and
// text.
struct ShownTop {
    int vertical = 0, horizontal = 0, line = 0;
    QString text;
    bool operator==(const ShownTop&) const = default;
};

ShownTop shownTop(QPlainTextEdit& area) {
    const QTextBlock block = area.cursorForPosition(QPoint(0, 0)).block();
    return {area.verticalScrollBar()->value(), area.horizontalScrollBar()->value(),
            block.blockNumber(), block.text()};
}

// The first input other than Ctrl+End on the viewer's text area, to the end of the first paint
// once it is handled (a paint is asked for, since a click in read-only text may change nothing
// shown);
// *whole: until the whole text is in as well; *kept: the text area then shows what it showed at
// that paint, at the same place (the lines shown first are the whole text's).
double inputToNextPaint(CErrorMessageDlg& viewer, FirstInput input, double* whole, bool* kept) {
    QPlainTextEdit* area = areaOf(viewer);
    QScrollBar* bar = area->verticalScrollBar();
    PaintCounter counter;
    area->viewport()->installEventFilter(&counter);
    const int64_t start = nowNs();
    switch (input) {
    case FirstInput::PageDown:
        QTest::keyClick(area, Qt::Key_PageDown);
        break;
    case FirstInput::Wheel: {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        break;
    }
    case FirstInput::Click:
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
        break;
    case FirstInput::ScrollBar:
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() / 2, bar->height() * 3 / 4));
        break;
    case FirstInput::CtrlEnd:
        break;
    }
    const int handled = counter.paints;
    area->viewport()->update();
    const int64_t limit = start + 5'000'000'000;
    // The paint ended too: the events handled with it are the user's wait.
    int64_t end = 0;
    while (counter.paints == handled && nowNs() < limit) {
        QApplication::processEvents();
        end = nowNs();
    }
    const ShownTop first = shownTop(*area);
    while (viewer.filling() && nowNs() < limit) {
        QApplication::processEvents();
    }
    *whole = ms(nowNs() - start);
    *kept = shownTop(*area) == first;
    area->viewport()->removeEventFilter(&counter);
    return ms(end - start);
}

// The process's memory: resident and proportional set (smaps_rollup), and what the heap holds
// in use and free.
std::string memoryText() {
    double rss = 0, pss = 0;
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            rss = std::stod(line.substr(4)) / 1024;
        } else if (line.rfind("Pss:", 0) == 0) {
            pss = std::stod(line.substr(4)) / 1024;
        }
    }
    const struct mallinfo2 heap = ::mallinfo2();
    char text[160];
    std::snprintf(text, sizeof text, "RSS %.1f MB, PSS %.1f MB, heap in use %.1f MB, free %.1f MB",
                  rss, pss, static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576,
                  static_cast<double>(heap.fordblks) / 1048576);
    return text;
}

template <class Record> void RelabelStored(const std::string& prefix) {
    int32_t size = 0, rows = 0, extra = 0;
    const std::byte* data = BoxPacketControl(size, rows, Record::Packet, extra);
    std::vector<Record> records(static_cast<std::size_t>(size) / sizeof(Record));
    if (data != nullptr && !records.empty()) {
        std::memcpy(records.data(), data, records.size() * sizeof(Record));
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string label = prefix + std::to_string(i + 1);
        std::fill(std::begin(records[i].label), std::end(records[i].label), u'\0');
        std::copy(label.begin(), label.end(), records[i].label);
    }
    PutList(records);
}

class ClickTiming : public RealCadFixture {
protected:
    void SetUp() override {
        RealCadFixture::SetUp();
        useLineo();
        auto link = std::make_unique<TimedCadLink>(folder + "/");
        timed = link.get();
        real = link.get();
        ASSERT_TRUE(StartWith(std::move(link)));
        settle();
        // The benchmarks' largest job with its 100 bars, every station printed.
        document = SaveJobDocument(scratch("Grande.ruv"), [] {
            PutBeamJob(jobs::LargestJob());
            PutLargestSheetJob();
            // A label of its own for each bar and stirrup run, as the data check wants.
            RelabelStored<RebarRecord>("b");
            RelabelStored<StirrupRecord>("s");
            Document().block.PrintStationStep = 1;
        });
        ASSERT_NE(app->OpenDocumentFile(document), nullptr);
        settle();
        answers.onDialog = [this](QDialog& dialog) {
            auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog);
            if (viewer == nullptr ||
                viewer->windowTitle() != QStringLiteral("Visualizzazione risultati")) {
                if (!others.contains(dialog.windowTitle())) {
                    others << dialog.windowTitle();
                }
                return int(QDialog::Accepted);
            }
            enteredViewer = nowNs();
            if (reportCopy.empty()) {
                reportCopy = scratch("report.txt");
                std::filesystem::copy_file(viewer->fileName, reportCopy);
                const std::string bytes = ScratchFolder::get(reportCopy);
                const std::size_t lastLineFeed = bytes.rfind('\n');
                lastLine = ReportText(
                    lastLineFeed == std::string::npos ? bytes : bytes.substr(lastLineFeed + 1));
            }
            // As the modal run shows it: up and painted, its text area too.
            PaintCounter counter;
            areaOf(*viewer)->viewport()->installEventFilter(&counter);
            viewer->setWindowModality(Qt::ApplicationModal);
            viewer->show();
            while (counter.paints == 0) {
                QApplication::processEvents();
            }
            shownViewer = counter.first;
            areaOf(*viewer)->viewport()->removeEventFilter(&counter);
            // The user goes to the end of the report at once, or does what RUV_FIRST_INPUT
            // says.
            if (input == FirstInput::CtrlEnd) {
                ctrlEnd = ctrlEndToLastLine(*viewer, lastLine, &ctrlEndWhole, &endKey);
            } else {
                bool kept = false;
                ctrlEnd = inputToNextPaint(*viewer, input, &ctrlEndWhole, &kept);
                moved += kept ? 0 : 1;
            }
            viewer->accept();
            return viewer->result();
        };
    }

    QMenu* analysisPopup() {
        QMenu* popup = frame()->Popups()[3];
        emit popup->aboutToShow();
        return popup;
    }
    QAction* item(QMenu* popup, const QString& text) {
        for (QAction* action : popup->actions()) {
            if (action->text() == text) {
                emit popup->hovered(action);
                return action;
            }
        }
        return nullptr;
    }
    int64_t opStart(int32_t op, std::size_t from) const {
        for (std::size_t i = from; i < timed->delivered.size(); ++i) {
            if (timed->delivered[i].op == op) {
                return timed->delivered[i].start;
            }
        }
        return 0;
    }
    int64_t opEnd(int32_t op, std::size_t from) const {
        for (std::size_t i = from; i < timed->delivered.size(); ++i) {
            if (timed->delivered[i].op == op) {
                return timed->delivered[i].end;
            }
        }
        return 0;
    }

    TimedCadLink* timed = nullptr;
    std::string document, reportCopy;
    QStringList others;
    int64_t enteredViewer = 0, shownViewer = 0;
    QString lastLine;
    double ctrlEnd = 0, ctrlEndWhole = 0;
    bool endKey = false;
    const FirstInput input = firstInputKind();
    int moved = 0; // first inputs whose lines changed when the whole text came in
    std::string memoryAfterFirst;
    int lines = 0;
    qsizetype characters = 0;
};

TEST_F(ClickTiming, CalcoloPiuVerificaOnTheLargestJob) {
    const std::string loadBefore = loadText();
    const int clicks = runCount();
    std::map<std::string, std::vector<double>> parts;
    std::vector<double> shownTimes, ctrlEndTimes, wholeTimes;
    for (int run = 0; run <= clicks; ++run) {
        const int64_t opening = nowNs();
        QMenu* popup = analysisPopup();
        QAction* action = item(popup, QStringLiteral("Calcolo + Verifica"));
        ASSERT_NE(action, nullptr);
        const int64_t opened = nowNs();
        const std::size_t from = timed->delivered.size();
        enteredViewer = shownViewer = 0;
        const int64_t click = nowNs();
        action->trigger();
        const int64_t returned = nowNs();
        ASSERT_NE(shownViewer, 0) << "no results report shown; dialogs: "
                                  << others.join(u'|').toStdString() << "; last box: "
                                  << (answers.boxes.empty()
                                          ? std::string()
                                          : answers.boxes.back().text.toStdString());
        if (run == 0) {
            if (std::getenv("RUV_TIMING_OPS") != nullptr) {
                for (std::size_t i = from; i < timed->delivered.size(); ++i) {
                    std::printf("  op %d at %.1f, %.1f ms\n", timed->delivered[i].op,
                                ms(timed->delivered[i].start - click),
                                ms(timed->delivered[i].end - timed->delivered[i].start));
                }
                std::printf("  viewer entered at %.1f, shown at %.1f\n", ms(enteredViewer - click),
                            ms(shownViewer - click));
            }
            moved = 0;
            memoryAfterFirst = memoryText();
            continue; // the first run warms the caches up
        }
        const int64_t busyOn = opEnd(cadop::BusyOn, from);
        const int64_t deactivate = opStart(cadop::Deactivate, from);
        const int64_t loadStart = opStart(cadop::LoadDrawing, from);
        const int64_t loadEnd = opEnd(cadop::LoadDrawing, from);
        const int64_t activate = opEnd(cadop::Activate, from);
        int64_t cadOps = 0;
        for (std::size_t i = from; i < timed->delivered.size(); ++i) {
            cadOps += timed->delivered[i].end - timed->delivered[i].start;
        }
        parts["menu opened"].push_back(ms(opened - opening));
        parts["click to report shown"].push_back(ms(shownViewer - click));
        shownTimes.push_back(ms(shownViewer - click));
        ctrlEndTimes.push_back(ctrlEnd);
        wholeTimes.push_back(ctrlEndWhole);
        std::printf("click %d: report shown %.1f ms, %s to the %s %.1f ms, to the whole text "
                    "%.1f ms (%s)\n",
                    run, shownTimes.back(), firstInputName(input),
                    input == FirstInput::CtrlEnd ? "last line" : "next paint", ctrlEnd,
                    ctrlEndWhole, loadText().c_str());
        parts["  data side (analysis, checks, report)"].push_back(ms(deactivate - busyOn));
        parts["  drawing file"].push_back(ms(loadStart - opEnd(cadop::Deactivate, from)));
        parts["  CAD load in the stand-in"].push_back(ms(loadEnd - loadStart));
        parts["  all CAD round trips"].push_back(ms(cadOps));
        int64_t modalOn = 0; // the report viewer's bracket, the last before it
        for (std::size_t i = from; i < timed->delivered.size(); ++i) {
            if (timed->delivered[i].op == cadop::ModalOn &&
                timed->delivered[i].start < enteredViewer) {
                modalOn = timed->delivered[i].start;
            }
        }
        parts["  viewer filled (read, convert, set)"].push_back(ms(modalOn - activate));
        parts["  viewer shown and painted"].push_back(ms(shownViewer - enteredViewer));
        parts["after the viewer closed"].push_back(ms(returned - shownViewer));
    }
    printSpread("click to report shown", shownTimes, "clicks");
    std::printf("  memory after the first click: %s\n  after the last: %s\n",
                memoryAfterFirst.c_str(), memoryText().c_str());
    ::malloc_trim(0);
    std::printf("  after the heap is trimmed: %s\n", memoryText().c_str());
    const std::string inputName = firstInputName(input);
    printSpread((inputName + (input == FirstInput::CtrlEnd ? " to the last line painted"
                                                           : " to the next paint"))
                    .c_str(),
                ctrlEndTimes, "clicks");
    printSpread((inputName + " to the whole text in").c_str(), wholeTimes, "clicks");
    if (endKey) {
        std::printf("  (Ctrl+End did not scroll: End followed it)\n");
    }
    if (input != FirstInput::CtrlEnd) {
        std::printf("  the lines shown after the %s changed when the whole came in: %d of %d "
                    "clicks\n",
                    inputName.c_str(), moved, clicks);
    }
    std::printf("\"Calcolo + Verifica\" on the largest job, %s, median of %d clicks (ms; %s, "
                "after: %s):\n",
                QGuiApplication::platformName().toUtf8().constData(), clicks, loadBefore.c_str(),
                loadText().c_str());
    for (const char* name :
         {"menu opened", "click to report shown", "  data side (analysis, checks, report)",
          "  drawing file", "  CAD load in the stand-in", "  all CAD round trips",
          "  viewer filled (read, convert, set)", "  viewer shown and painted",
          "after the viewer closed"}) {
        std::printf("  %-42s %8.1f\n", name, median(parts[name]));
    }
    // The report viewer alone on the same report: filled, shown, closed.
    std::vector<double> filled, shown, closed;
    for (int run = 0; run < Runs; ++run) {
        int64_t t0 = nowNs();
        auto viewer = std::make_unique<CErrorMessageDlg>(frame());
        viewer->fileName = reportCopy;
        viewer->captionId = 11042;
        viewer->Initialise();
        int64_t t1 = nowNs();
        PaintCounter counter;
        areaOf(*viewer)->viewport()->installEventFilter(&counter);
        viewer->show();
        while (counter.paints == 0) {
            QApplication::processEvents();
        }
        areaOf(*viewer)->viewport()->removeEventFilter(&counter);
        int64_t t2 = counter.first;
        viewer->accept();
        viewer.reset();
        QApplication::processEvents();
        int64_t t3 = nowNs();
        if (run == 0) {
            CErrorMessageDlg whole(frame());
            whole.fileName = reportCopy;
            whole.Initialise();
            lines = whole.textArea()->document()->blockCount();
            characters = whole.Text().size();
        }
        filled.push_back(ms(t1 - t0));
        shown.push_back(ms(t2 - t1));
        closed.push_back(ms(t3 - t2));
    }
    // The text area filled as it was before the viewer filled it lazily: the whole report
    // converted, its CR LF replaced, set at once.
    std::vector<double> oldConverted, oldSet;
    for (int run = 0; run < Runs; ++run) {
        const std::string bytes = ScratchFolder::get(reportCopy);
        const int64_t t0 = nowNs();
        QString text = qt::FromAnsi(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const int64_t t1 = nowNs();
        QPlainTextEdit area;
        area.setLineWrapMode(QPlainTextEdit::NoWrap);
        area.setPlainText(text);
        const int64_t t2 = nowNs();
        oldConverted.push_back(ms(t1 - t0));
        oldSet.push_back(ms(t2 - t1));
    }
    std::printf("  the text area filled at once, as before: converted %.1f, set %.1f\n",
                median(oldConverted), median(oldSet));
    std::printf("  the viewer alone: filled %.1f, shown %.1f, closed %.1f\n", median(filled),
                median(shown), median(closed));
    std::printf("  report: %d lines, %lld characters; other dialogs: %s\n", lines,
                static_cast<long long>(characters), others.join(u'|').toUtf8().constData());
}

// ---- start-up ------------------------------------------------------------------------------

// One way of starting: a platform and a build (its probe and the stand-in it starts).
struct StartVariant {
    std::string name;
    std::string platform;
    std::string probe;
    std::string cadFolder;
};

// Runs the probe once; its marks (name, ms after the spawn), the last one its first frame.
std::vector<std::pair<std::string, double>> probeOnce(const StartVariant& variant,
                                                      const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) {
        return {};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(variant.probe.c_str()));
    argv.push_back(const_cast<char*>(variant.cadFolder.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int64_t spawned = nowNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", variant.platform.c_str(), 1);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(variant.probe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::pair<std::string, double>> marks;
    std::map<std::string, int> seen; // a mark met again is numbered: "CAD op 3 (2)"
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("mark ", 0) != 0) {
            continue;
        }
        const std::size_t space = line.rfind(' ');
        const int64_t when = std::stoll(line.substr(space + 1));
        std::string name = line.substr(5, space - 5);
        if (const int count = ++seen[name]; count > 1) {
            name += " (" + std::to_string(count) + ")";
        }
        marks.emplace_back(name, ms(when - spawned));
    }
    return marks;
}

// The runs of every variant interleaved, so that they meet the same load; the median of each
// mark per variant, side by side.
void probeRuns(const char* title, const std::vector<StartVariant>& variants,
               const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    std::vector<std::map<std::string, std::vector<double>>> values(variants.size());
    for (const StartVariant& variant : variants) {
        probeOnce(variant, arguments); // warms the caches up
    }
    const std::string before = loadText();
    for (int run = 0; run < Runs; ++run) {
        for (std::size_t v = 0; v < variants.size(); ++v) {
            for (const auto& [name, value] : probeOnce(variants[v], arguments)) {
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    names.push_back(name);
                }
                values[v][name].push_back(value);
            }
        }
    }
    std::printf("start-up %s, median of %d runs (ms after the spawn; %s, after: %s):\n", title,
                Runs, before.c_str(), loadText().c_str());
    std::printf("  %-32s", "");
    for (const StartVariant& variant : variants) {
        std::printf(" %16s", variant.name.c_str());
    }
    std::printf("\n");
    for (const std::string& name : names) {
        std::printf("  %-32s", name.c_str());
        for (std::size_t v = 0; v < variants.size(); ++v) {
            const auto found = values[v].find(name);
            if (found == values[v].end()) {
                std::printf(" %16s", "-");
            } else {
                std::printf(" %16.1f", median(found->second));
            }
        }
        std::printf("\n");
    }
}

// Offscreen, and on the X server of DISPLAY when there is one (with its window manager, if it
// runs one); with RUV_TIMING_BASE naming the build folder of another version, its probe and
// stand-in too.
TEST_F(ClickTiming, StartUpToTheFirstFrame) {
    Stop();
    std::vector<std::string> platforms{"offscreen"};
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
        platforms.push_back("xcb");
    }
    std::vector<std::pair<std::string, std::string>> builds{{"", std::string(RUV_STARTUP_PROBE)}};
    if (const char* base = std::getenv("RUV_TIMING_BASE"); base != nullptr && *base != '\0') {
        const std::string baseFolder = std::string(base) + "/";
        const std::string cadFolder = scratch("base-cad");
        std::filesystem::create_directories(cadFolder);
        std::ofstream(cadFolder + "/Ruv.CAD", std::ios::binary) << baseFolder + "Ruv/System/lineo";
        builds.emplace_back(cadFolder, baseFolder + "gui-test/Ruv/System/ruv_startup_probe");
    }
    std::vector<StartVariant> variants;
    for (const auto& [cadFolder, probe] : builds) {
        for (const std::string& platform : platforms) {
            variants.push_back({(cadFolder.empty() ? "" : "base ") + platform, platform, probe,
                                cadFolder.empty() ? folder : cadFolder});
        }
    }
    probeRuns("without a document", variants, {});
    probeRuns("with the largest job", variants, {document});
}

} // namespace
} // namespace ruv::test
