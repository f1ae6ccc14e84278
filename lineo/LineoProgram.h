// The stand-in CAD program's whole state: the link to the main program (channel on descriptor
// 3, exchange named on the command line), one window per slot, and the answer to every op.
// It keeps its drawing data as opaque bytes so that a save and a load give back the same data.
#pragma once

#include "cadlink/CadExchange.h"
#include "cadlink/CadProtocol.h"
#include "painter/DrawingPainter.h"
#include "platform/posix/MessageChannel.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QSocketNotifier;
class QWindow;

namespace lineo {

class LineoProgram;

// Behaviours that tests ask for through LINEO_TEST_MODE: end before reporting the window,
// refuse the start-up document, never answer op 4, or click once its window is reported.
enum class TestMode { Normal, ExitEarly, RefuseStartup, Hang, Click };

struct SlotState {
    bool placed = false;
    bool shown = false;
    ruv::CadRect rect{};
    int32_t hostWindow = 0;
    ruv::drawpaint::Drawing drawing;
    bool beamDrawing = false;
    bool pageView = false;
    ruv::CadPageViewRecord page{};
    ruv::CadViewTriplet view{0.0, 0.0, 1.0};
    ruv::CadViewTriplet previousView{0.0, 0.0, 1.0};
};

// Draws the slot's drawing into area: its extents fitted, then the view's zoom and offset;
// pixel is a screen pixel in the painter's units.
void PaintDrawing(QPainter& painter, const SlotState& state, const QRect& area, double pixel = 1.0);

class SlotWindow : public QWidget {
public:
    SlotWindow(LineoProgram& program, int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LineoProgram& program_;
    int slot_;
};

class LineoProgram : public QObject {
public:
    LineoProgram();
    ~LineoProgram() override;

    // Attaches to the main program: the channel on descriptor 3, the exchange named name of size
    // bytes. The process's exit code when it cannot run (2 no channel, 3 no exchange, 4 no
    // start-up record), else 0.
    int start(const std::string& name, int32_t size);

    const SlotState& slotState(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // Clicks in a slot window, reported to the main program.
    void rightClick(int slot, int x, int y);
    void clicked(int slot);
    bool modal() const { return modalDepth_ > 0; }

private:
    int64_t handleOp(int64_t op, int64_t slot);
    void takePosts();
    void log(int64_t op, int64_t slot);
    // A load with what it read: the entity count, or "refused" and why.
    void logLoad(int64_t op, int64_t slot, const std::string& outcome);
    int64_t loadDrawing(int32_t op, const std::vector<int>& chosen, int64_t slot);
    int64_t notify(ruv::CadNotification code, int64_t lparam);
    bool openStartupDocument(const std::string& path) const;
    std::string takeFileName(int32_t op);
    // The slots an op names: the one in lparam, or all for 0.
    std::vector<int> slotsOf(int64_t slot) const;
    // The slot's window is to be brought to its state once the op is answered. repaint: its
    // picture may have changed (a window shown, moved or resized is painted anyway).
    void changed(int slot, bool repaint = true);
    void applyChanges();
    // What placing the windows of one apply shares: the windows put into a parent, and the last
    // screen point translated into a parent's coordinates.
    struct Placing {
        std::vector<QWindow*> reparented;
        QWindow* parent = nullptr;
        QPoint global, local;
    };
    // Puts the window into its parent and on its rectangle.
    void placeWindow(int slot, Placing& placing);
    // The foreign X window a slot window is embedded in; null where windows are not placed.
    QWindow* embeddingParent(int32_t hostWindow);
    bool writeData(const std::string& file) const;
    bool readData(const std::string& file);
    bool exportPage(int slot);

    TestMode mode_ = TestMode::Normal;
    ruv::posix::MessageChannel channel_;
    ruv::CCADExchange exchange_;
    ruv::CadStartupRecord startup_{};
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<QWidget> mainWindow_;
    std::array<SlotState, ruv::CadWindowCount + 1> slots_{};
    std::array<std::unique_ptr<SlotWindow>, ruv::CadWindowCount + 1> windows_{};
    // What applyChanges has still to do: per slot, its window, its place, its picture.
    std::array<bool, ruv::CadWindowCount + 1> changed_{};
    std::array<bool, ruv::CadWindowCount + 1> placeChanged_{};
    std::array<bool, ruv::CadWindowCount + 1> repaint_{};
    // Started by the first change after the last apply: the ops that the main program sends
    // close together are all answered before the X work and the painting begin.
    QTimer applyTimer_;
    // The slots whose windows lie inside a foreign window, bottom to top.
    std::vector<int> stack_;
    int windowCount_ = ruv::CadWindowCount;
    int modalDepth_ = 0;
    int busyDepth_ = 0;
    bool stylesLoading_ = false;
    QByteArray data_;
    std::FILE* opLog_ = nullptr;
    std::map<int32_t, QWindow*> foreignWindows_;
};

} // namespace lineo
