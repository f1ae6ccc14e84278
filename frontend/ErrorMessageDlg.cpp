// The text viewer: dialog 20008 "Errore!" with its text area and OK button.
#include "frontend/ErrorMessageDlg.h"

#include "core/WideText.h"
#include "frontend/PlacementQt.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace ruv {

namespace {
constexpr const char* PlacementSection = "ErrorWnd";
constexpr int32_t OpenExisting = 3;
constexpr int32_t AccessRead = 1;
// Template size of the dialog, in dialog units.
constexpr int TemplateWidth = 238;
constexpr int TemplateHeight = 158;
// Without a placement of its own the viewer opens over most of the main window: a report's
// lines are long.
constexpr double ViewerShare = 0.8;
// What is read at a time for the first lines, and past a length the file did not tell.
constexpr std::size_t ReadStep = 64 * 1024;
// The lines the whole text's document takes at a time; a viewer closed meanwhile waits for
// no more than one such step.
constexpr int StepLines = 2000;
// Ctrl+End on a text longer than this does not wait for its whole document: the last lines
// are shown at once on a document of their own until the whole takes their place. A shorter
// text is built in a few tens of milliseconds, and is waited for.
constexpr int64_t WaitedLength = 1 << 20;
// The lines of that document: more than any screen shows.
constexpr int TailLines = 500;
// While the first lines are shown, they reach past the view by this many pages, more than one
// input moves: a page step and what follows it before the next input is seen.
constexpr int PagesAhead = 4;

// Appends up to count bytes of the file from offset on; whether all of them came (a short
// read is the end of the file).
bool appendFileRange(std::string& bytes, int32_t file, int64_t offset, std::size_t count) {
    const std::size_t had = bytes.size();
    bytes.resize(had + count);
    const int64_t n = posix::ReadFullyAt(file, bytes.data() + had, count, offset);
    bytes.resize(had + static_cast<std::size_t>(std::max<int64_t>(n, 0)));
    return n == static_cast<int64_t>(count);
}
} // namespace

std::string ReadRestOfFile(int32_t handle) {
    std::string bytes;
    if (handle <= 0) {
        return bytes;
    }
    // Sized once to what is left of the file.
    const int64_t at = posix::SeekBy(handle, 0);
    const int64_t length = posix::FileLength(handle);
    if (at >= 0 && length > at) {
        bytes.reserve(static_cast<std::size_t>(length - at));
    }
    char buffer[8192];
    for (;;) {
        const int64_t n = posix::ReadFully(handle, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < static_cast<int64_t>(sizeof buffer)) {
            break;
        }
    }
    return bytes;
}

namespace {
// A piece of a report as shown; lineFeedFollows: the byte after the piece is a line feed, so
// that a CR at its end ends a line.
QString ReportPiece(std::string_view bytes, bool lineFeedFollows) {
    // One pass: each byte to its unit, a CR that ends a line dropped.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' && (i + 1 < size ? bytes[i + 1] == '\n' : lineFeedFollows)) {
            continue;
        }
        *out++ = QChar(posix::Cp1252ToUnit(byte));
    }
    text.truncate(out - text.constData());
    return text;
}
} // namespace

QString ReportText(const std::string& bytes) {
    return ReportPiece(bytes, false);
}

CErrorMessageDlg::CErrorMessageDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Errore!"));
    setSizeGripEnabled(true);
    textArea_ = new QPlainTextEdit(this);
    textArea_->setReadOnly(true);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textArea_->setObjectName(QStringLiteral("textArea"));
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    // The rich text area's Ctrl+End and Ctrl+Home: the read-only text area has no cursor to
    // take there.
    textArea_->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textArea_, 1);
    layout->addLayout(buttons);
    // The template's size in dialog units (a quarter of the average character width, an
    // eighth of the character height).
    const QFontMetrics metrics(font());
    resize(TemplateWidth * metrics.averageCharWidth() / 4, TemplateHeight * metrics.height() / 8);
}

void CErrorMessageDlg::Initialise() {
    if (const std::u16string* title = StringTableText(captionId)) {
        setWindowTitle(QString::fromUtf16(title->data(), static_cast<qsizetype>(title->size())));
    }
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSize(8);
    textArea_->setFont(mono);

    if (mode == OpenHandle) {
        // A message list's lines are sentences, read whole without scrolling sideways; a
        // report's are table rows, kept as they stand.
        textArea_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Read from its present position to its end, which is where it is left.
        const int64_t at = posix::SeekBy(handle, 0);
        const int64_t length = posix::FileLength(handle);
        if (at >= 0 && length >= at && posix::SeekTo(handle, length) == length) {
            showFile(handle, at, length - at, false);
        } else {
            setText(ReadRestOfFile(handle));
        }
    } else {
        const int32_t file = posix::OpenFile(fileName, OpenExisting, AccessRead);
        if (file != 0) {
            showFile(file, 0, std::max<int64_t>(posix::FileLength(file), 0), true);
        }
    }
    PlaceOverOwner(*this, ViewerShare);
    RestorePlacement(*this, PlacementSection);
}

QPlainTextEdit* CErrorMessageDlg::textArea() const {
    complete();
    return textArea_;
}

namespace {
// Where the given count of lines from start ends (at its line feed), or the end of the text.
// A piece never ends in a CR that stays (CR CR LF): the text area takes CR LF inserted at once
// as one line end, but a CR and a LF inserted apart as two.
std::size_t EndOfLines(const std::string& text, std::size_t start, int lines) {
    std::size_t at = start;
    for (int n = 0; n < lines || (at >= 2 && text[at - 1] == '\r' && text[at - 2] == '\r'); ++n) {
        at = text.find('\n', at + (n > 0 ? 1 : 0));
        if (at == std::string::npos) {
            return text.size();
        }
    }
    return at;
}

// The text area and the parts of it that take the user's input.
std::array<QObject*, 4> InputParts(QPlainTextEdit& area) {
    return {&area, area.viewport(), area.verticalScrollBar(), area.horizontalScrollBar()};
}
} // namespace

// The whole text read and its document built, away from the event loop.
struct CErrorMessageDlg::Fill {
    std::thread worker;
    std::atomic<bool> stop = false;          // the viewer no longer wants it
    std::unique_ptr<QTextDocument> document; // set by the worker, then the GUI thread's
    int64_t length = 0;                      // what the file told
    // The whole text, the worker's until read is set; only read by either after that.
    std::string bytes;
    std::mutex mutex;
    std::condition_variable readDone;
    bool read = false;
    bool tailShown = false; // the text area shows the last lines, scrolled to its end
    // Where the lines shown first end in bytes (at a line feed, or the end of the text).
    std::size_t shownEnd = 0;

    void waitForRead() {
        std::unique_lock lock(mutex);
        readDone.wait(lock, [this] { return read; });
    }
};

namespace {
// The report's text put into the document as setPlainText would have put it, a few lines at
// a time: line feeds become blocks, and each piece starts at the line feed that ended the
// piece before. False when stopped first.
bool FillDocument(QTextDocument& document, const std::string& bytes,
                  const std::atomic<bool>& stop) {
    QTextCursor cursor(&document);
    for (std::size_t filled = 0; filled < bytes.size();) {
        if (stop) {
            return false;
        }
        const std::size_t end = EndOfLines(bytes, filled == 0 ? 0 : filled + 1, StepLines);
        cursor.insertText(
            ReportPiece(std::string_view(bytes).substr(filled, end - filled), end < bytes.size()));
        filled = end;
    }
    return true;
}
} // namespace

CErrorMessageDlg::~CErrorMessageDlg() {
    endFill(false);
}

void CErrorMessageDlg::setText(const std::string& bytes) {
    endFill(false);
    textArea_->setPlainText(ReportText(bytes));
}

void CErrorMessageDlg::showFile(int32_t file, int64_t start, int64_t length, bool close) {
    endFill(false);
    // The first lines are read and shown now.
    std::string head;
    std::size_t shown = 0;
    bool whole = false;
    do {
        whole = !appendFileRange(head, file, start + static_cast<int64_t>(head.size()), ReadStep);
        shown = EndOfLines(head, 0, FirstLines);
    } while (shown == head.size() && !whole);
    if (whole && shown == head.size()) {
        if (close) {
            posix::CloseDescriptor(file);
        }
        setText(head);
        return;
    }
    textArea_->setPlainText(
        ReportPiece(std::string_view(head).substr(0, shown), head[shown] == '\n'));
    // They grow as the user moves through them; read-only text has nothing to undo.
    textArea_->document()->setUndoRedoEnabled(false);
    // The whole text on a document of its own, as the text area would have taken it; it takes
    // the first lines' place once it is built.
    fill_ = std::make_unique<Fill>();
    fill_->length = length;
    fill_->shownEnd = shown;
    fill_->bytes = std::move(head);
    QThread* gui = QThread::currentThread();
    fill_->worker = std::thread([this, fill = fill_.get(), file, start, length, close, gui] {
        // The rest in one read of the length the file had, then whatever it has more.
        std::string& bytes = fill->bytes;
        const auto rest = static_cast<std::size_t>(std::max<int64_t>(length, 0));
        std::size_t count = rest > bytes.size() ? rest - bytes.size() : ReadStep;
        while (appendFileRange(bytes, file, start + static_cast<int64_t>(bytes.size()), count)) {
            count = ReadStep;
        }
        if (close) {
            posix::CloseDescriptor(file);
        }
        {
            const std::lock_guard lock(fill->mutex);
            fill->read = true;
        }
        fill->readDone.notify_all();
        auto document = std::make_unique<QTextDocument>();
        document->setUndoRedoEnabled(false);
        if (!FillDocument(*document, bytes, fill->stop)) {
            return;
        }
        document->moveToThread(gui);
        fill->document = std::move(document);
        QMetaObject::invokeMethod(
            this, [this] { endFill(true); }, Qt::QueuedConnection);
    });
    // Until then whatever the user does in the text area first waits for it.
    for (QObject* part : InputParts(*textArea_)) {
        part->installEventFilter(this);
    }
}

void CErrorMessageDlg::complete() const {
    endFill(true);
}

void CErrorMessageDlg::endFill(bool keep) const {
    if (!fill_) {
        return;
    }
    fill_->stop = !keep;
    fill_->worker.join();
    std::unique_ptr<QTextDocument> document = std::move(fill_->document);
    const bool atEnd = fill_->tailShown;
    fill_.reset();
    auto* self = const_cast<CErrorMessageDlg*>(this);
    for (QObject* part : InputParts(*textArea_)) {
        if (part != textArea_) {
            part->removeEventFilter(self);
        }
    }
    if (!keep || !document) {
        return;
    }
    if (atEnd) {
        adopt(std::move(document));
        scrollToEnd();
        return;
    }
    // The whole takes the first lines' place where the user left them: the same selection,
    // the same lines laid out (which set the scroll bars' ranges), the same view.
    const QTextCursor selection = textArea_->textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    std::vector<int> laidOut;
    for (QTextBlock block = textArea_->document()->firstBlock(); block.isValid();
         block = block.next()) {
        if (block.layout() != nullptr && block.layout()->lineCount() > 0) {
            laidOut.push_back(block.blockNumber());
        }
    }
    const int vertical = textArea_->verticalScrollBar()->value();
    const int horizontal = textArea_->horizontalScrollBar()->value();
    adopt(std::move(document));
    QTextDocument* whole = textArea_->document();
    for (const int number : laidOut) {
        whole->documentLayout()->blockBoundingRect(whole->findBlockByNumber(number));
    }
    if (anchor != 0 || position != 0) {
        QTextCursor cursor(whole);
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        textArea_->setTextCursor(cursor);
    }
    textArea_->horizontalScrollBar()->setValue(horizontal);
    textArea_->verticalScrollBar()->setValue(vertical);
}

void CErrorMessageDlg::adopt(std::unique_ptr<QTextDocument> document) const {
    // The new document looks as the text area's own: its font, margin and text options.
    QTextDocument* own = textArea_->document();
    // A document of ours that it replaces (the last lines) is of no further use; the text
    // area's own goes with the text area.
    const bool ours = own->parent() == textArea_;
    document->setDefaultFont(own->defaultFont());
    document->setDocumentMargin(own->documentMargin());
    document->setDefaultTextOption(own->defaultTextOption());
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setParent(textArea_);
    textArea_->setDocument(document.release());
    if (ours) {
        delete own;
    }
}

void CErrorMessageDlg::scrollToEnd() const {
    textArea_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}

bool CErrorMessageDlg::showTail() const {
    if (!fill_ || fill_->length <= WaitedLength) {
        return false;
    }
    if (!fill_->tailShown) {
        fill_->waitForRead();
        // The last lines start after a line feed, as the blocks of the whole document do.
        const std::string& bytes = fill_->bytes;
        std::size_t start = bytes.size();
        for (int n = 0; n < TailLines && start > 0; ++n) {
            const std::size_t at = bytes.rfind('\n', start - 1);
            if (at == std::string::npos) {
                start = 0;
                break;
            }
            start = at;
        }
        if (start == 0) {
            return false; // few lines after all: the whole is waited for
        }
        auto tail = std::make_unique<QTextDocument>();
        tail->setUndoRedoEnabled(false);
        QTextCursor(tail.get())
            .insertText(ReportPiece(std::string_view(bytes).substr(start + 1), false));
        adopt(std::move(tail));
        fill_->tailShown = true;
    }
    scrollToEnd();
    return true;
}

bool CErrorMessageDlg::eventFilter(QObject* watched, QEvent* event) {
    const auto* key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
                          ? static_cast<QKeyEvent*>(event)
                          : nullptr;
    const bool ctrlEnd =
        key != nullptr && key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_End;
    if (ctrlEnd && watched == textArea_ && fill_ != nullptr) {
        // The end of a long text is shown before the whole is built.
        if (event->type() == QEvent::ShortcutOverride ? fill_->length > WaitedLength : showTail()) {
            return event->type() == QEvent::KeyPress;
        }
    }
    // A modifier pressed alone changes nothing shown: Ctrl+End begins with Ctrl.
    const bool modifierAlone =
        key != nullptr &&
        (key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift ||
         key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta || key->key() == Qt::Key_AltGr);
    switch (modifierAlone ? QEvent::None : event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        if (movesThroughFirstLines(watched, event)) {
            const auto* wheel =
                event->type() == QEvent::Wheel ? static_cast<QWheelEvent*>(event) : nullptr;
            growAhead(wheel == nullptr ? 0
                                       : (std::abs(wheel->angleDelta().y()) / 120 + 1) *
                                             QApplication::wheelScrollLines());
        } else {
            complete();
        }
        break;
    case QEvent::MouseMove:
    case QEvent::Timer:
        // A selection dragged past the view, a scroll bar or a key held: the moves go on.
        if (fill_ != nullptr && !fill_->tailShown) {
            growAhead(0);
        }
        break;
    default:
        break;
    }
    if (watched == textArea_ && event->type() == QEvent::KeyPress) {
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_End || key->key() == Qt::Key_Home)) {
            textArea_->verticalScrollBar()->triggerAction(key->key() == Qt::Key_End
                                                              ? QAbstractSlider::SliderToMaximum
                                                              : QAbstractSlider::SliderToMinimum);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// A press on a scroll bar that moves it by a step from where it is (its arrows, or the groove
// past its handle) as it would move the whole text's: the whole text's handle is no longer and
// stands no lower than that of its first lines, so the groove past the one is past the other.
bool StepsForward(const QScrollBar& bar, const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton || press.modifiers() != Qt::NoModifier) {
        return false;
    }
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    QStyle* style = bar.style();
    if (style->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition, &option, &bar) != 0) {
        return false;
    }
    const QStyle::SubControl part = style->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                                                 press.position().toPoint(), &bar);
    return part == QStyle::SC_ScrollBarAddPage || part == QStyle::SC_ScrollBarAddLine ||
           part == QStyle::SC_ScrollBarSubLine;
}
} // namespace

bool CErrorMessageDlg::movesThroughFirstLines(QObject* watched, QEvent* event) const {
    if (fill_ == nullptr || fill_->tailShown) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier) {
            return key->key() == Qt::Key_Home;
        }
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_Space:
            return true;
        default:
            return false;
        }
    }
    case QEvent::Wheel:
        return static_cast<QWheelEvent*>(event)->modifiers() == Qt::NoModifier;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click or a selection in the text; a scroll bar's step.
        if (watched == textArea_->viewport()) {
            return true;
        }
        const auto* bar = qobject_cast<const QScrollBar*>(watched);
        return bar != nullptr && StepsForward(*bar, *static_cast<QMouseEvent*>(event));
    }
    default:
        return false;
    }
}

void CErrorMessageDlg::growAhead(int extra) const {
    const QScrollBar* bar = textArea_->verticalScrollBar();
    const int wanted = bar->value() + PagesAhead * std::max(bar->pageStep(), 1) + extra;
    QTextDocument* shown = textArea_->document();
    while (shown->blockCount() < wanted) {
        fill_->waitForRead();
        const std::string& bytes = fill_->bytes;
        const std::size_t start = fill_->shownEnd;
        if (start >= bytes.size()) {
            return;
        }
        // As the whole document takes them: the piece starts at the line feed that ended the
        // lines before.
        const std::size_t end = EndOfLines(bytes, start + 1, StepLines);
        QTextCursor cursor(shown);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(
            ReportPiece(std::string_view(bytes).substr(start, end - start), end < bytes.size()));
        fill_->shownEnd = end;
    }
}

void CErrorMessageDlg::done(int result) {
    endFill(false);
    SaveWindowPlacement(PlacementSection, PlacementOf(*this));
    QDialog::done(result);
}

} // namespace ruv
