// Every op that carries a block takes it out of the exchange, whatever else it does, so that
// the block list never fills up; ops with an answer block put it back before the reply.
// Notifications go to the main program as sends, answered while it waits in its own sends.
#include "lineo/LineoProgram.h"

#include "drawing/format/StyleTables.h"
#include "platform/posix/Cp1252.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#if defined(LINEO_WITH_XCB)
#include <xcb/xcb.h>
#endif

namespace lineo {

using ruv::CadNotification;
using ruv::CadOp;

namespace {

constexpr int NotifyTimeoutMs = 20000;
// How long the X work waits after a change for the ops that follow it.
constexpr int ApplyDelayMs = 2;
constexpr char StartupMark[] = "LINEO-GRC 1";
constexpr double ZoomStep = 1.25;
// The screen the painter sizes its pens for, and 0.01 mm in an inch.
constexpr double ScreenDpi = 96.0;
constexpr double HundredthsPerInch = 2540.0;

TestMode ModeFromEnvironment() {
    const char* value = std::getenv("LINEO_TEST_MODE");
    const std::string mode = value != nullptr ? value : "";
    if (mode == "exit-early") {
        return TestMode::ExitEarly;
    }
    if (mode == "refuse-startup") {
        return TestMode::RefuseStartup;
    }
    if (mode == "hang") {
        return TestMode::Hang;
    }
    if (mode == "click") {
        return TestMode::Click;
    }
    return TestMode::Normal;
}

std::string FieldText(const char* field, std::size_t size) {
    return ruv::posix::Cp1252ToUtf8(std::string(field, strnlen(field, size)));
}

void PutLittle32(QByteArray& bytes, int offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A screen point in the coordinates of the X window it is embedded in. The X server is asked,
// since a window of another program tells us nothing of where it lies.
QPoint FromScreen(QWindow& parent, const QPoint& global) {
#if defined(LINEO_WITH_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        xcb_connection_t* connection = x11->connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const auto cookie = xcb_translate_coordinates(
            connection, screen->root, static_cast<xcb_window_t>(parent.winId()),
            static_cast<int16_t>(global.x()), static_cast<int16_t>(global.y()));
        if (xcb_translate_coordinates_reply_t* reply =
                xcb_translate_coordinates_reply(connection, cookie, nullptr)) {
            const QPoint local(reply->dst_x, reply->dst_y);
            std::free(reply);
            return local;
        }
    }
#endif
    return parent.mapFromGlobal(global);
}

// The keys of the main frame must work wherever the pointer is. Inside the focus window the X
// server gives a key to the window under the pointer when that window asks for keys, so the
// slot windows do not ask: a key pressed over them goes on up to the frame's window. Asked of
// every window at once, so that the server is waited for once.
void PassKeysToTheParent(const std::vector<QWindow*>& windows) {
#if defined(LINEO_WITH_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (windows.empty() || x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (QWindow* window : windows) {
        cookies.push_back(
            xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window->winId())));
    }
    const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, cookies[i], nullptr);
        if (attributes != nullptr && (attributes->your_event_mask & keys) != 0) {
            const uint32_t mask = attributes->your_event_mask & ~keys;
            xcb_change_window_attributes(connection, static_cast<xcb_window_t>(windows[i]->winId()),
                                         XCB_CW_EVENT_MASK, &mask);
        }
        std::free(attributes);
    }
    xcb_flush(connection);
#else
    (void)windows;
#endif
}

} // namespace

void PaintDrawing(QPainter& painter, const SlotState& state, const QRect& area, double pixel) {
    ruv::drawpaint::Paint(painter, state.drawing, QRectF(area),
                          {state.view.x, state.view.y, state.view.scale}, pixel);
}

SlotWindow::SlotWindow(LineoProgram& program, int slot) : program_(program), slot_(slot) {
    setWindowTitle(QStringLiteral("Lineo %1").arg(slot));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The keyboard stays with the main frame: a click does not take the focus.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
}

void SlotWindow::changeEvent(QEvent* event) {
    // The picture is the same enabled or not: a modal bracket around every dialog of the main
    // program must not repaint the drawing twice.
    if (event->type() == QEvent::EnabledChange) {
        return;
    }
    QWidget::changeEvent(event);
}

void SlotWindow::paintEvent(QPaintEvent*) {
    const SlotState& state = program_.slotState(slot_);
    QPainter painter(this);
    painter.fillRect(rect(), program_.modal() ? Qt::lightGray : Qt::white);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    PaintDrawing(painter, state, rect());
}

void SlotWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::RightButton) {
        program_.rightClick(slot_, global.x(), global.y());
    } else if (event->button() == Qt::LeftButton) {
        program_.clicked(slot_);
    }
}

LineoProgram::LineoProgram() : mode_(ModeFromEnvironment()) {
    applyTimer_.setSingleShot(true);
    applyTimer_.setTimerType(Qt::PreciseTimer);
    applyTimer_.setInterval(ApplyDelayMs);
    connect(&applyTimer_, &QTimer::timeout, this, &LineoProgram::applyChanges);
    if (const char* file = std::getenv("LINEO_OP_LOG"); file != nullptr && *file != '\0') {
        opLog_ = std::fopen(file, "a");
    }
}

LineoProgram::~LineoProgram() {
    for (auto& window : windows_) {
        window.reset();
    }
    for (auto& [id, window] : foreignWindows_) {
        delete window;
    }
    if (opLog_ != nullptr) {
        std::fclose(opLog_);
    }
}

int LineoProgram::start(const std::string& name, int32_t size) {
    if (!channel_.adopt(3)) {
        return 2;
    }
    if (!exchange_.Open(name, size)) {
        return 3;
    }
    if (!exchange_.Get(ruv::CadStartupBlockId, &startup_, sizeof startup_)) {
        return 4;
    }
    if (mode_ == TestMode::ExitEarly) {
        return 5;
    }
    windowCount_ = startup_.windowCount;
    if (windowCount_ < 1 || windowCount_ > ruv::CadWindowCount) {
        windowCount_ = ruv::CadWindowCount;
    }

    channel_.setHandler([this](const ruv::posix::ChannelMessage& message) -> int64_t {
        if (message.message != ruv::CadLinkMessage) {
            return 0;
        }
        // Posts that came before this send are handled first, so ops keep their order.
        takePosts();
        return handleOp(message.wparam, message.lparam);
    });
    notifier_ = new QSocketNotifier(channel_.descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (!channel_.pump(0)) {
            notifier_->setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        takePosts();
    });

    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->setWindowTitle(QStringLiteral("Lineo"));
    for (int slot = 1; slot <= windowCount_; ++slot) {
        windows_[static_cast<std::size_t>(slot)] = std::make_unique<SlotWindow>(*this, slot);
    }

    const std::string document = FieldText(startup_.documentPath, sizeof startup_.documentPath);
    if (mode_ == TestMode::RefuseStartup || !openStartupDocument(document)) {
        notify(CadNotification::StartupDocument, 0);
    }
    // Offscreen there is no window id worth handing over; any non-zero id stands for it.
    int64_t id = 1;
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        id = static_cast<int64_t>(mainWindow_->winId());
    }
    notify(CadNotification::MainWindow, id);
    if (mode_ == TestMode::Click) {
        QTimer::singleShot(0, this, [this] {
            rightClick(1, 12, 34);
            clicked(2);
        });
    }
    return 0;
}

bool LineoProgram::openStartupDocument(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(sizeof StartupMark - 1);
    return head == QByteArray(StartupMark);
}

int64_t LineoProgram::notify(CadNotification code, int64_t lparam) {
    int64_t result = 0;
    channel_.send(ruv::CadLinkMessage, static_cast<int32_t>(code), lparam, result, NotifyTimeoutMs);
    return result;
}

void LineoProgram::rightClick(int slot, int x, int y) {
    const ruv::CadPoint point{x, y};
    if (exchange_.Put(static_cast<int32_t>(CadNotification::RightClick), &point, sizeof point)) {
        notify(CadNotification::RightClick, slot);
    }
}

void LineoProgram::clicked(int slot) {
    notify(CadNotification::Clicked, slot);
}

void LineoProgram::log(int64_t op, int64_t slot) {
    if (opLog_ != nullptr) {
        std::fprintf(opLog_, "%lld %lld\n", static_cast<long long>(op),
                     static_cast<long long>(slot));
        std::fflush(opLog_);
    }
}

void LineoProgram::logLoad(int64_t op, int64_t slot, const std::string& outcome) {
    if (opLog_ != nullptr) {
        std::fprintf(opLog_, "%lld %lld %s\n", static_cast<long long>(op),
                     static_cast<long long>(slot), outcome.c_str());
        std::fflush(opLog_);
    }
}

void LineoProgram::takePosts() {
    ruv::posix::ChannelMessage message;
    while (channel_.takePost(message)) {
        if (message.message == ruv::CadLinkMessage) {
            handleOp(message.wparam, message.lparam);
        }
    }
}

std::vector<int> LineoProgram::slotsOf(int64_t slot) const {
    std::vector<int> chosen;
    if (slot == 0) {
        for (int s = 1; s <= windowCount_; ++s) {
            chosen.push_back(s);
        }
    } else if (slot >= 1 && slot <= windowCount_) {
        chosen.push_back(static_cast<int>(slot));
    }
    return chosen;
}

std::string LineoProgram::takeFileName(int32_t op) {
    char name[1024] = {};
    if (!exchange_.Get(op, name, sizeof name - 1)) {
        return {};
    }
    return FieldText(name, sizeof name);
}

QWindow* LineoProgram::embeddingParent(int32_t hostWindow) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return nullptr;
    }
    const int32_t id = hostWindow != 0 ? hostWindow : startup_.frameWindow;
    if (id == 0) {
        return nullptr;
    }
    auto found = foreignWindows_.find(id);
    if (found == foreignWindows_.end()) {
        QWindow* window = QWindow::fromWinId(static_cast<WId>(static_cast<uint32_t>(id)));
        if (window == nullptr) {
            return nullptr;
        }
        found = foreignWindows_.emplace(id, window).first;
    }
    return found->second;
}

void LineoProgram::changed(int slot, bool repaint) {
    if (slot < 1 || slot > windowCount_) {
        return;
    }
    const auto at = static_cast<std::size_t>(slot);
    changed_[at] = true;
    repaint_[at] = repaint_[at] || repaint;
    if (!applyTimer_.isActive()) {
        applyTimer_.start();
    }
}

void LineoProgram::placeWindow(int slot, Placing& placing) {
    SlotWindow* window = windows_[static_cast<std::size_t>(slot)].get();
    const SlotState& state = slots_[static_cast<std::size_t>(slot)];
    QPoint topLeft(state.rect.left, state.rect.top);
    // On X11 the window lives inside its host (the print-data editor, whose client
    // coordinates the rectangle is in) or else inside the main frame (screen coordinates).
    if (QWindow* parent = embeddingParent(state.hostWindow)) {
        window->winId();
        if (QWindow* handle = window->windowHandle(); handle && handle->parent() != parent) {
            // A window put into a parent lies above the others there.
            handle->setParent(parent);
            stack_.erase(std::remove(stack_.begin(), stack_.end(), slot), stack_.end());
            stack_.push_back(slot);
            placing.reparented.push_back(handle);
        }
        if (state.hostWindow == 0) {
            // The windows placed together mostly share their rectangle: asked once.
            if (placing.parent != parent || placing.global != topLeft) {
                placing.parent = parent;
                placing.global = topLeft;
                placing.local = FromScreen(*parent, topLeft);
            }
            topLeft = placing.local;
        }
    }
    window->setGeometry(topLeft.x(), topLeft.y(), std::max(1, state.rect.right - state.rect.left),
                        std::max(1, state.rect.bottom - state.rect.top));
}

namespace {
bool Contains(const ruv::CadRect& outer, const ruv::CadRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}
} // namespace

// The X work of the ops, done once they are answered, once for all that changed since. A shown
// window that another one above it covers whole in the same parent is mapped but not painted
// (its updates are off) until it comes into sight; windows are mapped from the top of their
// stack down, so that a covered one is not even exposed.
void LineoProgram::applyChanges() {
    Placing placing;
    for (int slot = 1; slot <= windowCount_; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        SlotWindow* window = windows_[at].get();
        if (!changed_[at] || window == nullptr) {
            continue;
        }
        changed_[at] = false;
        const SlotState& state = slots_[at];
        if (state.placed && placeChanged_[at]) {
            placeChanged_[at] = false;
            placeWindow(slot, placing);
        }
        if (!(state.placed && state.shown)) {
            window->setVisible(false);
        }
        window->setEnabled(modalDepth_ == 0);
        if (busyDepth_ > 0) {
            window->setCursor(Qt::WaitCursor);
        } else {
            window->unsetCursor();
        }
    }
    PassKeysToTheParent(placing.reparented);

    // From the top down: the stack of a foreign parent, else the slots, the last on top.
    std::vector<int> order;
    for (int slot = 1; slot <= windowCount_; ++slot) {
        const SlotState& state = slots_[static_cast<std::size_t>(slot)];
        if (state.placed && state.shown && windows_[static_cast<std::size_t>(slot)]) {
            order.push_back(slot);
        }
    }
    auto height = [this](int slot) {
        const auto found = std::find(stack_.begin(), stack_.end(), slot);
        return found != stack_.end() ? windowCount_ + 1 + (found - stack_.begin()) : slot;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return height(a) > height(b); });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto at = static_cast<std::size_t>(order[i]);
        const SlotState& state = slots_[at];
        bool covered = false;
        for (std::size_t j = 0; j < i && !covered; ++j) {
            const SlotState& above = slots_[static_cast<std::size_t>(order[j])];
            covered = above.hostWindow == state.hostWindow && Contains(above.rect, state.rect);
        }
        SlotWindow* window = windows_[at].get();
        const bool repaint = repaint_[at] && !covered;
        repaint_[at] = repaint_[at] && covered;
        // Turned on, updates repaint the window.
        if (window->updatesEnabled() == covered) {
            window->setUpdatesEnabled(!covered);
        } else if (repaint) {
            window->update();
        }
        if (!window->isVisible()) {
            window->setVisible(true);
        }
    }
}

int64_t LineoProgram::handleOp(int64_t op, int64_t slot) {
    const auto code = static_cast<int32_t>(op);
    if (code != static_cast<int32_t>(CadOp::LoadDrawing) &&
        code != static_cast<int32_t>(CadOp::LoadBeamDrawing)) {
        log(op, slot);
    }
    const std::vector<int> chosen = slotsOf(slot);
    switch (static_cast<CadOp>(code)) {
    case CadOp::Close:
        if (mode_ == TestMode::Hang) {
            // Deaf to everything but SIGKILL.
            std::signal(SIGTERM, SIG_IGN);
            for (;;) {
                pause();
            }
        }
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return 1;
    case CadOp::Place: {
        ruv::CadRect rect{};
        if (!exchange_.Get(code, &rect, sizeof rect)) {
            return 0;
        }
        for (int s : chosen) {
            slots_[static_cast<std::size_t>(s)].rect = rect;
            slots_[static_cast<std::size_t>(s)].placed = true;
            slots_[static_cast<std::size_t>(s)].shown = true;
            placeChanged_[static_cast<std::size_t>(s)] = true;
            changed(s);
        }
        return 1;
    }
    case CadOp::Redraw:
        for (int s : chosen) {
            changed(s);
        }
        return 1;
    case CadOp::ModalOn:
    case CadOp::ModalOff:
        modalDepth_ = code == static_cast<int32_t>(CadOp::ModalOn) ? modalDepth_ + 1
                                                                   : std::max(0, modalDepth_ - 1);
        // Only whether the windows take input changes, not their picture.
        for (int s : slotsOf(0)) {
            changed(s, false);
        }
        return 1;
    case CadOp::BusyOn:
    case CadOp::BusyOff:
        busyDepth_ = code == static_cast<int32_t>(CadOp::BusyOn) ? busyDepth_ + 1
                                                                 : std::max(0, busyDepth_ - 1);
        // Only the cursor changes.
        for (int s : slotsOf(0)) {
            changed(s, false);
        }
        return 1;
    case CadOp::Host: {
        int32_t host = 0;
        exchange_.Get(code, &host, sizeof host);
        for (int s : chosen) {
            slots_[static_cast<std::size_t>(s)].hostWindow = host;
            // Put into its new host at its next place.
            placeChanged_[static_cast<std::size_t>(s)] = true;
        }
        return 1;
    }
    case CadOp::StylesLoading:
        stylesLoading_ = slot == 0;
        return 1;
    case CadOp::LoadDrawing:
    case CadOp::LoadBeamDrawing:
        return loadDrawing(code, chosen, slot);
    case CadOp::PageView: {
        ruv::CadPageViewRecord page{};
        if (!exchange_.Get(code, &page, sizeof page)) {
            return 0;
        }
        for (int s : chosen) {
            SlotState& state = slots_[static_cast<std::size_t>(s)];
            state.pageView = page.mode == 1;
            state.page = page;
            if (state.pageView) {
                state.previousView = state.view;
                state.view = page.view;
            } else {
                state.view = state.previousView;
            }
            changed(s);
        }
        return 1;
    }
    case CadOp::Activate:
    case CadOp::Deactivate:
        for (int s : chosen) {
            slots_[static_cast<std::size_t>(s)].shown =
                code == static_cast<int32_t>(CadOp::Activate);
            // Only whether the window is shown changes.
            changed(s, false);
        }
        return 1;
    case CadOp::SaveData:
        return writeData(takeFileName(code)) ? 1 : 0;
    case CadOp::LoadData:
        return readData(takeFileName(code)) ? 1 : 0;
    case CadOp::ExportPage:
        return exportPage(chosen.size() == 1 ? chosen.front() : 0) ? 1 : 0;
    case CadOp::ReportView:
    case CadOp::ReportPageView: {
        ruv::CadViewTriplet view{0.0, 0.0, 1.0};
        // In the page view the current view is the page view as edited.
        if (chosen.size() == 1) {
            view = slots_[static_cast<std::size_t>(chosen.front())].view;
        }
        return exchange_.Put(code, &view, sizeof view) ? 1 : 0;
    }
    case CadOp::SetView: {
        ruv::CadViewTriplet view{};
        if (!exchange_.Get(code, &view, sizeof view)) {
            return 0;
        }
        for (int s : chosen) {
            SlotState& state = slots_[static_cast<std::size_t>(s)];
            state.previousView = state.view;
            state.view = view;
            changed(s);
        }
        return 1;
    }
    case CadOp::ZoomIn:
    case CadOp::ZoomOut:
    case CadOp::ZoomPrevious:
    case CadOp::ZoomExtents:
    case CadOp::ZoomAll:
        for (int s : chosen) {
            SlotState& state = slots_[static_cast<std::size_t>(s)];
            const ruv::CadViewTriplet before = state.view;
            if (code == static_cast<int32_t>(CadOp::ZoomIn)) {
                state.view.scale *= ZoomStep;
            } else if (code == static_cast<int32_t>(CadOp::ZoomOut)) {
                state.view.scale /= ZoomStep;
            } else if (code == static_cast<int32_t>(CadOp::ZoomPrevious)) {
                state.view = state.previousView;
            } else {
                state.view = {0.0, 0.0, 1.0};
            }
            state.previousView = before;
            changed(s);
        }
        return 1;
    default:
        // Style tables, interactive view tools and the before-print op need no answer of
        // ours beyond being received.
        return 1;
    }
}

// A file that is not a whole drawing is refused whole: the window then shows nothing, not
// what it showed before, and the log says why.
int64_t LineoProgram::loadDrawing(int32_t op, const std::vector<int>& chosen, int64_t slot) {
    const std::string file = takeFileName(op);
    std::vector<ruv::drawfile::Entity> entities;
    std::string error;
    QFile in(QString::fromStdString(file));
    bool read = false;
    if (file.empty()) {
        error = "no file name";
    } else if (!in.open(QIODevice::ReadOnly)) {
        error = "cannot open the file";
    } else {
        const QByteArray bytes = in.readAll();
        read = ruv::drawfile::ReadDrawing(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), entities,
            error);
    }
    logLoad(op, slot, read ? std::to_string(entities.size()) : "refused: " + error);
    for (int s : chosen) {
        SlotState& state = slots_[static_cast<std::size_t>(s)];
        state.drawing = read ? ruv::drawpaint::FromPens(entities, ruv::drawstyle::KindOfSlot(s))
                             : ruv::drawpaint::Drawing{};
        state.beamDrawing = op == static_cast<int32_t>(CadOp::LoadBeamDrawing);
        changed(s);
    }
    return read ? 1 : 0;
}

// The drawing data are opaque: whatever bytes the main program hands over (its defaults, or
// the data of a document another CAD program wrote) are kept and given back unchanged, so no
// save ever loses them. No data at all is given back as the one zero int32 that the main
// program writes before it asks.
bool LineoProgram::writeData(const std::string& file) const {
    if (file.empty()) {
        return false;
    }
    QFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray bytes = data_.isEmpty() ? QByteArray(4, '\0') : data_;
    return out.write(bytes) == bytes.size() && out.flush();
}

bool LineoProgram::readData(const std::string& file) {
    if (file.empty()) {
        return false;
    }
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        return false;
    }
    data_ = std::move(bytes);
    return true;
}

// A page picture: the 108-byte header (" EMF" at offset 40), a comment record holding a Qt
// picture of the page, and the end record.
bool LineoProgram::exportPage(int slot) {
    ruv::CadPageExportRecord record{};
    if (!exchange_.Get(static_cast<int32_t>(CadOp::ExportPage), &record, sizeof record)) {
        return false;
    }
    const SlotState* state = slot > 0 ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
    const ruv::CadRect pixels = record.pagePixels;
    const ruv::CadRect hundredths = record.pageMillimetres;

    // The page is drawn in printer pixels; lines and markers get the size they have on a
    // screen, measured on the page.
    const int32_t pageWidth = std::max(1, pixels.right - pixels.left);
    const int32_t pageHundredths = hundredths.right - hundredths.left;
    const double pixel =
        pageHundredths > 0 ? pageWidth * HundredthsPerInch / pageHundredths / ScreenDpi : 1.0;
    QPicture picture;
    const QRect page(0, 0, pageWidth, std::max(1, pixels.bottom - pixels.top));
    {
        QPainter painter(&picture);
        if (state != nullptr) {
            PaintDrawing(painter, *state, page, pixel);
        }
    }
    QByteArray pictureBytes;
    {
        QBuffer buffer(&pictureBytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer);
    }
    // The record is padded to whole words; its data count is the picture's own length, since
    // the picture's checksum covers every byte it is given.
    const auto pictureLength = static_cast<int32_t>(pictureBytes.size());
    while (pictureBytes.size() % 4 != 0) {
        pictureBytes.append('\0');
    }

    constexpr int HeaderSize = 108;
    constexpr int EndSize = 20;
    const int commentSize = 12 + static_cast<int>(pictureBytes.size());
    QByteArray file(HeaderSize, '\0');
    PutLittle32(file, 0, 1);
    PutLittle32(file, 4, HeaderSize);
    PutLittle32(file, 8, pixels.left);
    PutLittle32(file, 12, pixels.top);
    PutLittle32(file, 16, pixels.right);
    PutLittle32(file, 20, pixels.bottom);
    PutLittle32(file, 24, hundredths.left);
    PutLittle32(file, 28, hundredths.top);
    PutLittle32(file, 32, hundredths.right);
    PutLittle32(file, 36, hundredths.bottom);
    PutLittle32(file, 40, 0x464D4520); // " EMF"
    PutLittle32(file, 44, 0x10000);
    PutLittle32(file, 48, HeaderSize + commentSize + EndSize);
    PutLittle32(file, 52, 3);
    PutLittle32(file, 56, 1);
    PutLittle32(file, 72, pixels.right - pixels.left);
    PutLittle32(file, 76, pixels.bottom - pixels.top);
    PutLittle32(file, 80, (hundredths.right - hundredths.left) / 100);
    PutLittle32(file, 84, (hundredths.bottom - hundredths.top) / 100);
    PutLittle32(file, 100, (hundredths.right - hundredths.left) * 10);
    PutLittle32(file, 104, (hundredths.bottom - hundredths.top) * 10);
    QByteArray comment(12, '\0');
    PutLittle32(comment, 0, 70);
    PutLittle32(comment, 4, commentSize);
    PutLittle32(comment, 8, pictureLength);
    comment += pictureBytes;
    QByteArray end(EndSize, '\0');
    PutLittle32(end, 0, 14);
    PutLittle32(end, 4, EndSize);
    PutLittle32(end, 16, EndSize);
    file += comment;
    file += end;

    bool written = false;
    const std::string name = FieldText(record.pictureFile, sizeof record.pictureFile);
    if (!name.empty()) {
        QFile out(QString::fromStdString(name));
        written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  out.write(file) == file.size() && out.flush();
    }
    // The window's view goes back only when asked for: a beam drawing's page keeps the print
    // scale the program gave it.
    if (state != nullptr && (record.flags & 1) != 0) {
        record.flags = 1;
        record.view[0] = state->view.x;
        record.view[1] = state->view.y;
        record.view[2] = state->view.scale;
    } else if (state != nullptr && pageHundredths > 0) {
        // The page is drawn to fill the paper, whatever scale was asked for: the scale it
        // has goes back, so that the page can say it.
        const double unit = ruv::drawpaint::PaintUnit(
            state->drawing, QRectF(page), {state->view.x, state->view.y, state->view.scale}, pixel);
        record.flags = 0;
        if (unit > 0.0) {
            record.flags = 2;
            record.view[2] = unit * pageHundredths / 100000.0 / pageWidth;
        }
    } else {
        record.flags = 0;
    }
    exchange_.Put(static_cast<int32_t>(CadOp::ExportPage), &record, sizeof record);
    return written;
}

} // namespace lineo
