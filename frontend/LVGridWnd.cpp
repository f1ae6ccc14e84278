// The grid widget: painting, scroll bars, keys, mouse and the editor, each passed to the
// navigation rules for the decision. Drags are paced by a 150 ms timer, never by waiting.
#include "frontend/LVGridWnd.h"

#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace ruv {

using pagerules::GridBlock;
using pagerules::GridCell;
using pagerules::GridRequestRecord;
namespace request = pagerules::gridrequest;
namespace gridstyle = pagerules::gridstyle;

namespace {

// Lower values make a drag outside the grid scroll faster: each timer step extends the selection
// once, so 150 ms allows six or seven steps a second.
constexpr int DragPaceMilliseconds = 150;
const QColor GridLineColour(196, 196, 196);

// The owner's alignment flag: 1 is centred, 2 is right, and any other value falls back to left.
Qt::Alignment alignmentOf(int32_t flag) {
    return flag == 1 ? Qt::AlignHCenter : flag == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

// Red sits in the lowest byte and blue in the third, so 0x00FF8000 gives red 0, green 128 and blue
// 255. paintCell packs the palette colour in the same order, and the two must stay alike.
QColor ColorOfRgb(uint32_t rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// ---- CGridEdit ------------------------------------------------------------------------------

CGridEdit::CGridEdit(CLVGridWnd& grid) : QLineEdit(grid.viewport()), grid_(grid) {
    setObjectName(QStringLiteral("ctl100"));
    setFrame(true);
    // As a child of the viewport the editor shares the coordinates of the model's cell rectangles.
    // It stays hidden until BeginEdit has filled and placed it.
    hide();
}

void CGridEdit::keyPressEvent(QKeyEvent* event) {
    namespace edit = pagerules::grideditrequest;
    // Zero means that the key is not one for the grid. Enter and Escape count with or without
    // modifiers, while arrows, Home and End leave the cell only together with Ctrl; alone they
    // move the caret in the text.
    int32_t code = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = edit::Enter;
        break;
    case Qt::Key_Escape:
        code = edit::Escape;
        break;
    default:
        if (event->modifiers() & Qt::ControlModifier) {
            switch (event->key()) {
            case Qt::Key_Left:
                code = edit::CtrlLeft;
                break;
            case Qt::Key_Right:
                code = edit::CtrlRight;
                break;
            case Qt::Key_Down:
                code = edit::CtrlDown;
                break;
            case Qt::Key_Up:
                code = edit::CtrlUp;
                break;
            case Qt::Key_Home:
                code = edit::CtrlHome;
                break;
            case Qt::Key_End:
                code = edit::CtrlEnd;
                break;
            default:
                break;
            }
        }
    }
    if (code == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted before the grid is called, since that call may close this editor or move it to
    // another cell.
    event->accept();
    grid_.OnEditRequest(code, 1);
}

// ---- CLVGridWnd -----------------------------------------------------------------------------

CLVGridWnd::CLVGridWnd(QWidget* ownerWindow, pagerules::GridOwner& owner, int32_t style)
    : QAbstractScrollArea(ownerWindow), ownerWindow_(ownerWindow), model_(owner) {
    model_.style = style;
    setObjectName(QStringLiteral("ctl101"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setFont(ownerWindow->font());
    viewport()->setAutoFillBackground(false);
    const QFontMetrics metrics(font());
    // The four extra pixels match the two that paintCell leaves free above and below the text. The
    // taller of the digit's box and the font height wins: a font height of 15 gives rows of at
    // least 19.
    model_.rowHeight = metrics.boundingRect(QStringLiteral("0")).height() + 4;
    model_.rowHeight = std::max(model_.rowHeight, metrics.height() + 4);
    // Never below 1, because ResizeColumn divides by it.
    model_.charWidth = std::max(metrics.averageCharWidth(), 1);
    editor_ = new CGridEdit(*this);
    editor_->setFont(font());
    // The button belongs to the owner window, not to the grid, because it stands in the strip to
    // the left of the grid where a child of the grid would be cut off.
    plus_ = new QPushButton(QStringLiteral("+"), ownerWindow);
    plus_->setObjectName(QStringLiteral("ctl5"));
    plus_->setFont(font());
    // A click on the button leaves the keyboard focus where it was, in the grid or in an open
    // editor.
    plus_->setFocusPolicy(Qt::NoFocus);
    plus_->hide();
    connect(plus_, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so the callback may be set after construction or left empty.
        if (onPlus) {
            onPlus();
        }
    });
    // Single shot, so scrolling goes on only as long as each step starts the timer again. dragTo
    // does that while the pointer is outside the viewport.
    dragPace_.setSingleShot(true);
    dragPace_.setInterval(DragPaceMilliseconds);
    connect(&dragPace_, &QTimer::timeout, this, [this] {
        if (dragging_) {
            dragTo(dragPoint_);
        }
    });
    // This signal tells which part of the bar was used and comes only from scroll actions. The
    // setValue calls in UpdateScrollBars do not raise it, so setting the bars cannot start another
    // scroll.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Horizontal, action); });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    model_.UpdateTotalChars();
}

// The plus button and the header cells are children of the owner window, so Qt does not remove
// them together with the grid. The cells also hold a reference to the grid and must not outlive
// it.
CLVGridWnd::~CLVGridWnd() {
    delete plus_;
    for (auto* cells : {&rowHeaders_, &columnHeaders_, &titleCells_}) {
        for (auto& cell : *cells) {
            // A cell the owner window has already destroyed reads as null here, and deleting null
            // does nothing.
            delete cell.data();
        }
    }
}

// Repaints the cells only. The room for headers is worked out from the style in PlaceWindow, so a
// style that adds or drops a band needs that call as well.
void CLVGridWnd::setStyle(int32_t style) {
    model_.style = style;
    viewport()->update();
}

// An open editor counts as the grid's own focus, so the selection stays inverted while a cell is
// being edited.
bool CLVGridWnd::focused() const {
    return hasFocus() || (editing_ && editor_->hasFocus());
}

// Top left of the cell area in the owner window's coordinates, which the header cells use as its
// children. A grid at (40, 60) with a frame of 1 gives (41, 61).
QPoint CLVGridWnd::viewportOrigin() const {
    return pos() + viewport()->pos();
}

// Row numbers take precedence. Without them a grid that can add rows still keeps a strip for the
// plus button, and otherwise the cells begin at the left edge.
int32_t CLVGridWnd::RowHeaderWidth() const {
    if (model_.style & gridstyle::RowNumbers) {
        return model_.Request(request::RowNumberWidth);
    }
    if (model_.CanAddRows()) {
        return QFontMetrics(font()).horizontalAdvance(QStringLiteral("0+0"));
    }
    return 0;
}

// Takes the rectangle for the grid with its headers and gives the scroll area what is left. With
// row headers of 40, column headers of 20 and a title of 30, an outer corner at (0, 0) puts the
// grid at (40, 50), while the bottom right corner stays.
void CLVGridWnd::PlaceWindow(const QRect& outer) {
    // Kept because the header layout later needs the outer edges, which the grid's own geometry no
    // longer shows.
    outer_ = outer;
    int top = outer.top();
    if (model_.style & gridstyle::ColumnHeaders) {
        top += model_.Request(request::HeaderHeight);
    }
    if (model_.style & gridstyle::TitleBand) {
        top += model_.Request(request::TitleHeight);
    }
    const QRect placed(QPoint(outer.left() + RowHeaderWidth(), top), outer.bottomRight());
    // Setting the same geometry again would bring no resize event, so the layout is run directly.
    if (placed == geometry()) {
        sizing();
    } else {
        setGeometry(placed);
    }
}

void CLVGridWnd::Reset(const QRect& outer) {
    model_.Reset();
    SetCurrentCell(0, 0);
    // Set after SetCurrentCell, whose header layout would use the flag up before the new rectangle
    // is known.
    rebuildHeaders_ = true;
    const QRect before = geometry();
    PlaceWindow(outer);
    if (geometry() == before) {
        sizing();
    }
}

// The order matters: the model settles first, then the bars recount the visible rows, and the row
// headers are laid out from that count. Column headers are left as they are.
void CLVGridWnd::RowsChanged() {
    model_.AfterRowsChanged();
    UpdateScrollBars();
    LayoutRowHeaders();
    viewport()->update();
}

void CLVGridWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    sizing();
}

// Brings the client size, bars, headers and editor into line with the viewport. Showing or hiding
// a scroll bar resizes the viewport and leads back here through resizeEvent, so a nested call
// returns at once and the outer one finishes the work.
void CLVGridWnd::sizing() {
    if (sizingNow_) {
        return;
    }
    sizingNow_ = true;
    // Only hidden, not closed: editing_ stays set, and the editor comes back below at the cell's
    // new place with the focus that hiding took away.
    editor_->hide();
    model_.clientWidth = viewport()->width();
    model_.clientHeight = viewport()->height();
    UpdateScrollBars();
    const bool moved = model_.AfterResize();
    LayoutHeaders();
    // The bars were set before AfterResize, so a move it reports has to be carried over to them.
    if (moved) {
        UpdateScrollBars();
    }
    viewport()->update();
    if (editing_) {
        placeEditor();
        editor_->show();
        editor_->setFocus();
    }
    sizingNow_ = false;
}

// Copies the model's position into both bars and recounts the visible cells. The guard stops the
// nested calls that come when a changed bar policy resizes the viewport.
void CLVGridWnd::UpdateScrollBars() {
    if (updatingBars_) {
        return;
    }
    updatingBars_ = true;
    model_.clientWidth = viewport()->width();
    model_.clientHeight = viewport()->height();
    model_.UpdateVisibleCounts();
    const pagerules::ScrollBarState vertical = model_.VerticalBar();
    if (vertical.maximum == 0) {
        model_.topRow = 0;
    }
    // The model gives the highest index and the page size, whereas Qt wants the highest position.
    // A maximum of 99 with a page of 20 gives 80, where rows 80 to 99 fill the view; a page longer
    // than the content gives 0.
    const int verticalLast = std::max(vertical.maximum - std::max(vertical.page, 1) + 1, 0);
    // The range reaches at least to the current top row, as setValue would otherwise clamp it.
    // With a last position of 80 and a top row of 85 the range is 0 to 85.
    verticalScrollBar()->setRange(0, std::max(verticalLast, model_.topRow));
    verticalScrollBar()->setPageStep(std::max(vertical.page, 1));
    verticalScrollBar()->setValue(model_.topRow);
    // The bar also stays while the view is scrolled down, so that there is a way back to the first
    // row.
    setVerticalScrollBarPolicy(verticalLast > 0 || model_.topRow > 0 ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
    const pagerules::ScrollBarState horizontal = model_.HorizontalBar();
    const int horizontalLast = std::max(horizontal.maximum - std::max(horizontal.page, 1) + 1, 0);
    horizontalScrollBar()->setRange(0, std::max(horizontalLast, horizontal.position));
    horizontalScrollBar()->setPageStep(std::max(horizontal.page, 1));
    horizontalScrollBar()->setValue(horizontal.position);
    setHorizontalScrollBarPolicy(horizontal.shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Measured a second time, because the policies set above may have shown or hidden a bar and so
    // changed the viewport.
    model_.clientWidth = viewport()->width();
    model_.clientHeight = viewport()->height();
    model_.UpdateVisibleCounts();
    updatingBars_ = false;
}

void CLVGridWnd::onScrollAction(Qt::Orientation orientation, int action) {
    using pagerules::GridScroll;
    // Actions not listed below, such as dragging the slider, keep Thumb, for which the slider
    // position passed along matters.
    GridScroll scroll = GridScroll::Thumb;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        scroll = GridScroll::LineBack;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        scroll = GridScroll::LineForward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        scroll = GridScroll::PageBack;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        scroll = GridScroll::PageForward;
        break;
    case QAbstractSlider::SliderToMinimum:
        scroll = GridScroll::First;
        break;
    case QAbstractSlider::SliderToMaximum:
        scroll = GridScroll::Last;
        break;
    default:
        break;
    }
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    if (orientation == Qt::Vertical) {
        scrollTo(model_.VerticalTarget(scroll, bar->sliderPosition()), model_.leftColumn);
    } else {
        scrollTo(model_.topRow, model_.HorizontalTarget(scroll, bar->sliderPosition()));
    }
    // The bar shows where the grid went, not where the action alone would put it.
    const QSignalBlocker block(bar);
    // Qt sends the action signal after moving the slider but before taking over the value, so the
    // position set here is the one the bar ends on.
    if (orientation == Qt::Vertical) {
        bar->setSliderPosition(model_.topRow);
    } else {
        bar->setSliderPosition(model_.HorizontalBar().position);
    }
}

void CLVGridWnd::scrollContentsBy(int, int) {
    // Scrolling moves whole rows and columns (scrollTo); the bars' own steps do nothing.
}

// Moves the view and everything that depends on it. The bars come before the headers because they
// renew the visible counts from which the headers are laid out. An unchanged position returns
// early and saves the layout and repaint.
void CLVGridWnd::scrollTo(int32_t top, int32_t left) {
    if (top == model_.topRow && left == model_.leftColumn) {
        return;
    }
    model_.topRow = std::max(top, 0);
    model_.leftColumn = std::max(left, 0);
    UpdateScrollBars();
    LayoutHeaders();
    if (editing_) {
        placeEditor();
    }
    viewport()->update();
}

// Scrolls as little as the model asks for and returns whether the view moved.
bool CLVGridWnd::EnsureVisible(int32_t row, int32_t column) {
    const int32_t top = model_.topRow;
    const int32_t left = model_.leftColumn;
    if (!model_.EnsureVisible(row, column)) {
        return false;
    }
    const int32_t newTop = model_.topRow;
    const int32_t newLeft = model_.leftColumn;
    // The model has already moved its own position. It is put back so that scrollTo sees a
    // difference; otherwise it would return early and leave bars, headers and editor behind.
    model_.topRow = top;
    model_.leftColumn = left;
    scrollTo(newTop, newLeft);
    return true;
}

void CLVGridWnd::SetCurrentCell(int32_t row, int32_t column) {
    model_.SetCurrentCell(row, column);
    GridRequestRecord record;
    // Taken from the model rather than from the arguments, so the owner hears of the cell that
    // really became current.
    record.row = model_.currentRow;
    record.column = model_.currentColumn;
    model_.Request(request::CurrentChanged, record);
    viewport()->update();
    LayoutHeaders();
}

// Makes a cell current only if that changes something: another cell, an extended selection (a
// delta other than 0), or a selection kind other than the default, which is 2 for whole rows and 0
// otherwise. A click on the lone current cell thus sends the owner no second CurrentChanged.
void CLVGridWnd::MoveTo(int32_t row, int32_t column) {
    EnsureVisible(row, column);
    if (!model_.IsCurrent(row, column) || model_.rowDelta != 0 || model_.columnDelta != 0 ||
        model_.selectionKind != ((model_.style & gridstyle::WholeRows) ? 2 : 0)) {
        SetCurrentCell(row, column);
    }
}

// The selected block cut down to the cells in view, in viewport coordinates, or an empty rectangle
// if none of it shows. Rows 5 to 50 with top row 10 and 20 visible rows become rows 10 to 29.
QRect CLVGridWnd::SelectionRect() const {
    const GridBlock block = model_.GetSelection();
    if (block.empty()) {
        return {};
    }
    QRect united;
    const int32_t lastVisibleRow = model_.topRow + model_.visibleRows - 1;
    const int32_t lastVisibleColumn = model_.leftColumn + model_.visibleColumns - 1;
    const int32_t r0 = std::max(block.firstRow, model_.topRow);
    const int32_t r1 = std::min(block.lastRow, lastVisibleRow);
    const int32_t c0 = std::max(block.firstColumn, model_.leftColumn);
    const int32_t c1 = std::min(block.lastColumn, lastVisibleColumn);
    if (r0 > r1 || c0 > c1) {
        return {};
    }
    const pagerules::GridRect first = model_.CellRect(r0, c0);
    const pagerules::GridRect last = model_.CellRect(r1, c1);
    // Both corners of a QRect made from two points are inside it, hence the minus 1 on the right
    // and bottom.
    united =
        QRect(QPoint(first.x, first.y), QPoint(last.x + last.width - 1, last.y + last.height - 1));
    return united;
}

// ---- painting -------------------------------------------------------------------------------

void CLVGridWnd::paintEvent(QPaintEvent* event) {
    // Cells come first, then lines, then the resize bar and the selection. The last two invert the
    // pixels already there, so anything painted after them would spoil the effect.
    QPainter painter(viewport());
    const QColor window = palette().color(QPalette::Base);
    // The viewport does not fill its own background, so the damaged area is cleared here.
    painter.fillRect(event->rect(), window);
    painter.setFont(font());
    const int32_t rows = model_.Rows();
    const int32_t columns = model_.Columns();
    for (int32_t k = 0; k < model_.visibleRows; ++k) {
        for (int32_t j = 0; j < model_.visibleColumns; ++j) {
            const int32_t row = model_.topRow + k;
            const int32_t column = model_.leftColumn + j;
            // The visible counts may reach past the last row or column; those places keep the
            // plain background.
            if (row >= rows || column >= columns) {
                continue;
            }
            const pagerules::GridRect cell = model_.CellRect(row, column);
            if (QRect(cell.x, cell.y, cell.width, cell.height).intersects(event->rect())) {
                paintCell(painter, row, column);
            }
        }
    }
    if (model_.style & gridstyle::Lines) {
        painter.setPen(QPen(GridLineColour, 1));
        int32_t right = 0;
        for (const int32_t width : model_.visibleWidths) {
            right += width;
        }
        // Lines stop at the last row: with 12 rows, top row 10 and 5 visible rows, only 2 rows are
        // ruled.
        const int32_t lastLine = std::min(model_.visibleRows, rows - model_.topRow);
        const int bottom = std::min(lastLine * model_.rowHeight, viewport()->height());
        const int across = std::min(right, viewport()->width());
        painter.drawLine(0, 0, 0, bottom);
        int x = 0;
        for (const int32_t width : model_.visibleWidths) {
            x += width;
            painter.drawLine(x - 1, 0, x - 1, bottom);
        }
        for (int32_t k = 1; k <= lastLine; ++k) {
            // The line takes the last pixel row of each grid row, so a row height of 19 puts lines
            // at 18, 37 and so on.
            painter.drawLine(0, k * model_.rowHeight - 1, across, k * model_.rowHeight - 1);
        }
    }
    // A negative position means that no bar is shown. Position 100 inverts the pixels 97 to 102.
    if (resizeBarX_ >= 0) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(resizeBarX_ - 3, 0, 6, viewport()->height()), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (focused()) {
        const QRect selection = SelectionRect();
        if (!selection.isEmpty()) {
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // Inverting twice restores the colours. Where the selection covers the current cell,
            // which paintCell has inverted inside its edge, that cell shows normally within a two
            // pixel inverted frame.
            painter.fillRect(selection, Qt::white);
        }
    }
}

// Draws one cell from the owner's answer. If the owner reports no cell, nothing is painted, which
// leaves room for text spilling in from a neighbour.
void CLVGridWnd::paintCell(QPainter& painter, int32_t row, int32_t column) {
    GridRequestRecord record;
    record.row = row;
    record.column = column;
    const QColor window = palette().color(QPalette::Base);
    // The request starts with the window colour as background. If the owner leaves it, the
    // comparison further down skips the fill.
    record.background = static_cast<uint32_t>(window.red()) |
                        (static_cast<uint32_t>(window.green()) << 8) |
                        (static_cast<uint32_t>(window.blue()) << 16);
    const uint32_t windowRgb = record.background;
    if (model_.Request(request::Cell, record) == 0) {
        return;
    }
    const pagerules::GridRect cell = model_.CellRect(row, column);
    QRect rect(cell.x, cell.y, cell.width, cell.height);
    const QString text = qt::FromAnsi(record.text);
    // Measured only when it may not fit: most cells hold short numbers.
    const QFontMetrics metrics = painter.fontMetrics();
    // An upper bound from the widest glyph: 6 characters of at most 12 pixels need no more than
    // 76, so a cell of 80 is not measured and textWidth stays 0, which counts as fitting.
    const bool mayNotFit =
        static_cast<qsizetype>(rect.width()) < text.size() * metrics.maxWidth() + 4;
    const int textWidth = mayNotFit ? metrics.horizontalAdvance(text) + 4 : 0;
    if (textWidth > rect.width() && record.flag != 1) {
        // A long text spills over neighbours that hold no cell.
        const int32_t last = model_.LastColumn(row);
        // Left aligned text grows to the right, other text to the left; centred text was ruled out
        // above. Growth ends when the text fits, at a neighbour with content, at one without
        // width, or at the row's ends. A text of 130 in cells of 50 takes two neighbours and gets
        // 150.
        for (int32_t next = record.flag == 0 ? column + 1 : column - 1;
             textWidth > rect.width() && next >= 0 && next <= last;
             next += record.flag == 0 ? 1 : -1) {
            GridRequestRecord neighbour;
            neighbour.row = row;
            neighbour.column = next;
            if (model_.Request(request::Cell, neighbour) != 0) {
                break;
            }
            const pagerules::GridRect other = model_.CellRect(row, next);
            if (other.width == 0) {
                break;
            }
            rect = rect.united(QRect(other.x, other.y, other.width, other.height));
        }
    }
    if (record.background != windowRgb) {
        // Fills the joined rectangle, so text that spills over keeps its own background.
        painter.fillRect(rect, ColorOfRgb(record.background));
    }
    painter.setPen(ColorOfRgb(record.colour));
    painter.setClipRect(rect);
    painter.drawText(rect.adjusted(2, 2, -2, -2), alignmentOf(record.flag) | Qt::AlignVCenter,
                     text);
    // A clip left on would cut the background fill of the next cell and the grid lines.
    painter.setClipping(false);
    if (model_.IsCurrent(row, column) && focused()) {
        const QPainter::CompositionMode mode = painter.compositionMode();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // Uses the cell's own rectangle, not the joined one, so that only the current cell is
        // inverted however far its text spills.
        painter.fillRect(QRect(cell.x, cell.y, cell.width, cell.height).adjusted(2, 2, -2, -2),
                         Qt::white);
        painter.setCompositionMode(mode);
    }
}

// ---- keys, mouse, editor --------------------------------------------------------------------

void CLVGridWnd::keyPressEvent(QKeyEvent* event) {
    using pagerules::GridKey;
    // Movement keys are tried first. What is left over may open the editor, and the rest goes to
    // the base class.
    std::optional<GridKey> key;
    switch (event->key()) {
    case Qt::Key_Left:
        key = GridKey::Left;
        break;
    case Qt::Key_Right:
        key = GridKey::Right;
        break;
    case Qt::Key_Up:
        key = GridKey::Up;
        break;
    case Qt::Key_Down:
        key = GridKey::Down;
        break;
    case Qt::Key_PageUp:
        key = GridKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = GridKey::PageDown;
        break;
    case Qt::Key_Home:
        key = GridKey::Home;
        break;
    case Qt::Key_End:
        key = GridKey::End;
        break;
    default:
        break;
    }
    if (key) {
        // Accepted even if nothing moves, so that an arrow key at the edge does not reach a parent
        // widget.
        event->accept();
        GridCell target;
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        // With Shift the model extends the selection itself and only the display has to follow.
        // Without it the target goes through MoveTo, which makes the cell current and tells the
        // owner.
        const bool changed = model_.Navigate(*key, shift, 1, target);
        if (shift && changed) {
            EnsureVisible(target.row, target.column);
            viewport()->update();
            LayoutHeaders();
        } else if (!shift && changed) {
            MoveTo(target.row, target.column);
        }
        return;
    }
    const QString text = event->text();
    // Combinations with Ctrl or Alt are left to the base class and do not open the editor, even if
    // they carry text.
    if (!text.isEmpty() && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        // Converted to whole code points, so a character stored as two UTF-16 units reaches the
        // model as one.
        const char32_t character = text.toUcs4().value(0);
        const pagerules::TypingOpen open = model_.Typing(character);
        if (open != pagerules::TypingOpen::No) {
            event->accept();
            // For ReplaceText the old text is selected and the typed character inserted over it.
            // In the other case the editor opens with the old text, the caret at its end, and the
            // typed character is not inserted.
            BeginEdit(open == pagerules::TypingOpen::ReplaceText);
            if (open == pagerules::TypingOpen::ReplaceText) {
                editor_->insert(text);
            } else {
                editor_->deselect();
                editor_->end(false);
            }
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Opens the editor on the current cell with the text the owner gives for it. An empty grid has no
// cell to edit, so nothing happens there.
void CLVGridWnd::BeginEdit(bool selectAll) {
    if (model_.Rows() == 0 || model_.Columns() == 0) {
        return;
    }
    EnsureVisible(model_.currentRow, model_.currentColumn);
    editing_ = true;
    GridRequestRecord record;
    record.row = model_.currentRow;
    record.column = model_.currentColumn;
    model_.Request(request::Cell, record);
    // The owner passes the longest allowed input in value; zero or less means no limit of its own,
    // and 32767 is the usual limit of a QLineEdit.
    editor_->setMaxLength(record.value > 0 ? record.value : 32767);
    editor_->setText(qt::FromAnsi(record.text));
    model_.Request(request::EditorOpened);
    placeEditor();
    editor_->show();
    editor_->setFocus();
    if (selectAll) {
        editor_->selectAll();
    } else {
        editor_->end(false);
    }
    viewport()->update();
}

void CLVGridWnd::placeEditor() {
    const pagerules::GridRect cell = model_.CellRect(model_.currentRow, model_.currentColumn);
    // At least 8 pixels wide, so that a very narrow column still shows an editor.
    editor_->setGeometry(cell.x, cell.y, std::max(cell.width, 8), cell.height);
}

// Offers the edited text to the owner and returns whether the caller may go on, which is also true
// when nothing is being edited. It does not close the editor; callers follow a success with
// EndEdit. After a refusal the editor stays open with its text and the focus.
bool CLVGridWnd::CommitEdit(bool confirming) {
    if (!editing_) {
        return true;
    }
    GridRequestRecord record;
    record.row = model_.currentRow;
    record.column = model_.currentColumn;
    record.text = qt::ToAnsi(editor_->text());
    record.flag = confirming ? 1 : 0;
    if (model_.Request(request::Commit, record) != 0) {
        viewport()->update();
        return true;
    }
    editor_->setFocus();
    // With a refusal, value may name the offending character: for the text 12x4 a value of 2
    // selects the x. A position outside the text selects all of it.
    if (record.value < 0 || record.value >= editor_->text().size()) {
        editor_->selectAll();
    } else {
        editor_->setSelection(static_cast<int>(record.value), 1);
    }
    QApplication::beep();
    return false;
}

// Closes the editor without saving, so text not passed through CommitEdit before is dropped.
void CLVGridWnd::EndEdit() {
    if (!editing_) {
        return;
    }
    model_.Request(request::EditorClosed);
    // Read before hiding, since a hidden widget loses the focus.
    const bool hadFocus = editor_->hasFocus();
    // Must be cleared before setFocus below, because focusInEvent hands the focus back to the
    // editor as long as this is set.
    editing_ = false;
    editor_->hide();
    if (hadFocus) {
        setFocus();
    }
    viewport()->update();
}

// Handles the keys CGridEdit passes on. Escape drops the text; every other code must first get it
// accepted, and a refusal leaves the editor where it is. The model then decides between closing,
// moving on and staying open.
void CLVGridWnd::OnEditRequest(int32_t code, int32_t repeat) {
    if (code == pagerules::grideditrequest::Escape) {
        EndEdit();
        setFocus();
        return;
    }
    if (!CommitEdit(false)) {
        return;
    }
    const pagerules::EditorMove move = model_.EditorKey(code, repeat);
    if (move.kind == pagerules::EditorMove::Kind::Close) {
        EndEdit();
        setFocus();
    } else if (move.kind == pagerules::EditorMove::Kind::Move) {
        // Closed before the current cell changes, because the editor is placed by the current cell
        // and would otherwise move while still holding the old cell's text.
        EndEdit();
        EnsureVisible(move.target.row, move.target.column);
        SetCurrentCell(move.target.row, move.target.column);
        BeginEdit(true);
    }
}

void CLVGridWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus();
    if (editing_) {
        // Refused text keeps the editor open and the click is dropped, so the current cell does
        // not move away from the input to be corrected.
        if (!CommitEdit(false)) {
            return;
        }
        EndEdit();
    }
    const QPoint at = event->position().toPoint();
    const GridCell cell = model_.HitTest(at.x(), at.y());
    MoveTo(cell.row, cell.column);
    if (model_.style & gridstyle::MouseSelection) {
        dragging_ = true;
        dragPoint_ = at;
    }
}

// Extends the selection to the cell at the point. Its moving corner is the current cell plus the
// deltas: current (2, 1) with deltas (3, 0) gives (5, 1). If the corner is already there, nothing
// is redrawn.
void CLVGridWnd::dragTo(const QPoint& point) {
    const GridCell cell = model_.HitTest(point.x(), point.y());
    const GridCell corner{model_.currentRow + model_.rowDelta,
                          model_.currentColumn + model_.columnDelta};
    if (!(cell == corner)) {
        model_.ExtendTo(cell.row, cell.column);
        EnsureVisible(cell.row, cell.column);
        LayoutHeaders();
        // Paints at once instead of waiting for the event loop, so each step of the drag is seen.
        viewport()->repaint();
    }
    // Outside the grid the drag goes on scrolling at the timer's pace.
    if (!viewport()->rect().contains(point)) {
        dragPace_.start();
    }
}

void CLVGridWnd::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    // The newest point is stored even while the timer runs. For moves at 0, 40 and 90 ms the first
    // acts at once, the others only update the point, and the timeout at 150 ms goes to the one
    // from 90 ms.
    dragPoint_ = event->position().toPoint();
    if (!dragPace_.isActive()) {
        dragTo(dragPoint_);
        dragPace_.start();
    }
}

void CLVGridWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        dragPace_.stop();
    }
}

void CLVGridWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || editing_) {
        return;
    }
    // The second press of a double-click arrives as this event alone: it lands like a press.
    const QPoint at = event->position().toPoint();
    const GridCell cell = model_.HitTest(at.x(), at.y());
    setFocus();
    MoveTo(cell.row, cell.column);
    // The test uses the current cell as the model holds it after the move. Cells that cannot be
    // edited only produce a notice to the owner.
    if (model_.Rows() == 0 || !model_.CanEdit(model_.currentRow, model_.currentColumn)) {
        model_.Request(request::ReadOnlyDoubleClick);
        return;
    }
    GridRequestRecord record;
    record.value = 1;
    // Even for an editable cell the owner has the last word; zero keeps the editor closed.
    if (model_.Request(request::MayEdit, record) != 0) {
        BeginEdit(true);
    }
}

void CLVGridWnd::contextMenuEvent(QContextMenuEvent* event) {
    setFocus();
    if (editing_) {
        // Open input is settled first, so the menu does not appear over text the owner has
        // refused.
        if (!CommitEdit(false)) {
            return;
        }
        EndEdit();
    }
    GridRequestRecord record;
    // The menu refers to the current cell, which this event does not move; the pointer's screen
    // position only says where to open it.
    record.row = model_.currentRow;
    record.column = model_.currentColumn;
    record.x = event->globalPos().x();
    record.y = event->globalPos().y();
    model_.Request(request::ContextMenu, record);
}

void CLVGridWnd::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // While editing, focus given to the grid goes on to the editor, so the setFocus calls in the
    // mouse handlers do not interrupt the input.
    if (editing_) {
        editor_->setFocus();
    }
    viewport()->update();
    LayoutHeaders();
}

void CLVGridWnd::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Removes the inverted cell and selection, which are painted only while focused() holds.
    viewport()->update();
}

bool CLVGridWnd::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

// ---- header cells ---------------------------------------------------------------------------

int32_t CLVGridWnd::HeaderRequest(int32_t code, int32_t argument) {
    // Header cells use this both to ask about their state and to start an action. Zero stands for
    // no, refused or an unknown code.
    const int32_t style = model_.style;
    switch (code) {
    case request::SelectRow:
        // Open input has to be accepted before the selection may change. On a refusal the header
        // gets 0 and so begins no drag.
        if (editing_) {
            if (!CommitEdit(false)) {
                return 0;
            }
            EndEdit();
        }
        if (model_.SelectWholeRow(argument)) {
            // Passing the present left column means that only the rows need to scroll; selecting a
            // column does the same with the top row.
            EnsureVisible(argument, model_.leftColumn);
            viewport()->update();
            LayoutHeaders();
            return 1;
        }
        return 0;
    case request::SelectColumn:
        if (editing_) {
            if (!CommitEdit(false)) {
                return 0;
            }
            EndEdit();
        }
        if (model_.SelectWholeColumn(argument)) {
            EnsureVisible(model_.topRow, argument);
            viewport()->update();
            LayoutHeaders();
            return 1;
        }
        return 0;
    case request::RowSelected:
        return model_.RowSelected(argument) ? 1 : 0;
    case request::ColumnSelected:
        return model_.ColumnSelected(argument) ? 1 : 0;
    case request::MayResize: {
        GridRequestRecord record;
        record.column = argument;
        return model_.Request(request::MayResize, record);
    }
    // The same position twice clears the bar. A drag from 120 to 130 sends 120, which sets the
    // field to -1, and then 130, which becomes the new place.
    case request::ResizeBar:
        // Drawn and erased in turn, as an inverted bar is.
        resizeBarX_ = resizeBarX_ == argument ? -1 : argument;
        viewport()->update();
        return 1;
    case request::HeaderHighlight:
        // The argument is the kind of header cell: 0 asks for row headers, 1 for column headers,
        // and anything else, such as a title cell, follows the mouse selection style.
        return argument == 0   ? (style & gridstyle::RowHeaderSelect) != 0
               : argument == 1 ? (style & gridstyle::ColumnHeaderSelect) != 0
                               : (style & gridstyle::MouseSelection) != 0;
    default:
        return 0;
    }
}

// Column widths are kept in whole characters, with four pixels of margin taken off first. A column
// of 64 pixels pulled 16 wider with a character width of 8 gives 76 / 8, so 9 characters. Returns
// 0 and changes nothing if the owner refuses.
int32_t CLVGridWnd::ResizeColumn(int32_t column, int32_t distance) {
    const int32_t chars = (model_.ColumnPixels(column) + distance - 4) / model_.charWidth;
    GridRequestRecord record;
    record.column = column;
    record.x = std::max(chars, 0);
    if (model_.Request(request::Resize, record) == 0) {
        return 0;
    }
    // The total has to be renewed before the bars, since the new width changes how far the grid
    // can scroll sideways.
    model_.UpdateTotalChars();
    UpdateScrollBars();
    LayoutHeaders();
    viewport()->update();
    return 1;
}

namespace {

// Header cells beyond count leave; a cell may be the one whose click is being handled, so it
// goes once that event is over.
void trimCells(std::vector<QPointer<CLVLeftNumber>>& cells, std::size_t count) {
    while (cells.size() > count) {
        if (CLVLeftNumber* cell = cells.back()) {
            // Hidden at once, because the deletion itself waits for the event loop and the old
            // cell would show until then.
            cell->hide();
            cell->setObjectName(QString()); // its id is the next cell's
            cell->deleteLater();
        }
        cells.pop_back();
    }
}

} // namespace

// Returns the cell in slot k, creating it if the slot is missing or its widget has gone. A reused
// cell gets a new index and name but keeps its kind, so each list must hold cells of one kind
// only. The caller sets text and geometry and shows it.
CLVLeftNumber* CLVGridWnd::headerCell(std::vector<QPointer<CLVLeftNumber>>& cells, std::size_t k,
                                      int32_t kind, int32_t index, int objectId) {
    while (cells.size() <= k) {
        cells.emplace_back(nullptr);
    }
    if (!cells[k]) {
        cells[k] = new CLVLeftNumber(ownerWindow_, *this, kind, index);
    }
    CLVLeftNumber* cell = cells[k];
    cell->index = index;
    cell->setObjectName(QStringLiteral("ctl%1").arg(objectId));
    return cell;
}

// Carries on a drag that began on a header as if it had begun in the grid. Points over a header
// lie outside the viewport, so dragTo starts the timer and the selection keeps extending while the
// mouse rests.
void CLVGridWnd::HeaderDrag(bool active, const QPoint& globalPoint) {
    if (!active) {
        dragging_ = false;
        dragPace_.stop();
        return;
    }
    dragging_ = true;
    dragPoint_ = viewport()->mapFromGlobal(globalPoint);
    if (!dragPace_.isActive()) {
        dragTo(dragPoint_);
    }
}

void CLVGridWnd::LayoutHeaders() {
    LayoutRowHeaders();
    LayoutColumnHeaders();
    // Cleared only after both layouts, as each of them reads it to discard its old cells.
    rebuildHeaders_ = false;
}

// Lays out one numbered cell for each visible row and the plus button below them. The cells are
// named by place but indexed by row: with top row 10 the third cell is ctl2002 and stands for row
// 12.
void CLVGridWnd::LayoutRowHeaders() {
    const QPoint origin = viewportOrigin();
    const int width = RowHeaderWidth();
    const int gridBottom = geometry().bottom();
    if (rebuildHeaders_) {
        trimCells(rowHeaders_, 0);
    }
    int32_t shown = 0;
    if (model_.style & gridstyle::RowNumbers) {
        shown = std::max(model_.visibleRows, 0);
        trimCells(rowHeaders_, static_cast<std::size_t>(shown));
        for (int32_t k = 0; k < shown; ++k) {
            CLVLeftNumber* cell = headerCell(rowHeaders_, static_cast<std::size_t>(k), 0,
                                             model_.topRow + k, 2000 + k);
            GridRequestRecord record;
            record.row = cell->index;
            model_.Request(request::RowHeader, record);
            cell->text = qt::FromAnsi(record.text);
            cell->alignment = record.flag;
            const int top = origin.y() + k * model_.rowHeight;
            // The last cell is cut at the grid's bottom edge, since it lies in the owner window
            // and nothing else would clip it there.
            const int bottom = std::min(top + model_.rowHeight - 1, gridBottom);
            cell->setGeometry(
                QRect(QPoint(outer_.left(), top), QPoint(outer_.left() + width - 1, bottom)));
            cell->show();
            cell->update();
        }
    } else {
        trimCells(rowHeaders_, 0);
    }
    if (model_.CanAddRows()) {
        const int32_t line = shown > 0 ? shown : 0;
        const int top = origin.y() + line * model_.rowHeight;
        // The button shows only if it fits, with one pixel to spare. With the origin at 61, rows
        // of 19 and 3 numbers its top is 118 and its last pixel 136, so the grid's bottom must be
        // at least 135.
        if (top + model_.rowHeight - 1 <= gridBottom + 1) {
            plus_->setGeometry(outer_.left(), top, std::max(width, 8), model_.rowHeight);
            plus_->show();
            plus_->raise();
        } else {
            plus_->hide();
        }
    } else {
        plus_->hide();
    }
}

// One pass over the visible columns places their headers and collects the title bands.
// Neighbouring columns with the same group share a band, so groups 1, 1, 2 give two bands, the
// first two columns wide. The title strip lies above the column headers.
void CLVGridWnd::LayoutColumnHeaders() {
    if (rebuildHeaders_) {
        trimCells(columnHeaders_, 0);
        trimCells(titleCells_, 0);
    }
    const QPoint origin = viewportOrigin();
    // These heights must agree with those PlaceWindow took off the top, which is why both use the
    // same requests under the same style bits.
    const int headerHeight =
        (model_.style & gridstyle::ColumnHeaders) ? model_.Request(request::HeaderHeight) : 0;
    const int titleHeight =
        (model_.style & gridstyle::TitleBand) ? model_.Request(request::TitleHeight) : 0;
    const int right = origin.x() + viewport()->width() - 1;
    struct Band {
        QRect rect;
        int32_t group;
    };
    std::vector<Band> bands;
    int x = origin.x();
    for (int32_t k = 0; k < model_.visibleColumns; ++k) {
        const int32_t column = model_.leftColumn + k;
        const int width = model_.visibleWidths[static_cast<std::size_t>(k)];
        const QRect rect(
            QPoint(x, outer_.top() + titleHeight),
            QPoint(std::min(x + width - 1, right), outer_.top() + titleHeight + headerHeight - 1));
        x += width;
        GridRequestRecord record;
        record.column = column;
        // Asked even when no column headers are shown, because the answer also holds the group
        // needed for the bands.
        model_.Request(request::ColumnHeader, record);
        if (model_.style & gridstyle::ColumnHeaders) {
            CLVLeftNumber* cell =
                headerCell(columnHeaders_, static_cast<std::size_t>(k), 1, column, 1000 + column);
            cell->resizable = (model_.style & gridstyle::Resizable) != 0;
            cell->setMouseTracking(cell->resizable);
            cell->text = qt::FromAnsi(record.text);
            cell->alignment = record.flag;
            cell->setGeometry(rect);
            cell->show();
            cell->update();
        }
        if (!bands.empty() && bands.back().group == record.value) {
            bands.back().rect = bands.back().rect.united(rect);
        } else {
            bands.push_back({rect, record.value});
        }
    }
    trimCells(columnHeaders_, (model_.style & gridstyle::ColumnHeaders)
                                  ? static_cast<std::size_t>(std::max(model_.visibleColumns, 0))
                                  : 0);
    if ((model_.style & gridstyle::TitleBand) == 0) {
        trimCells(titleCells_, 0);
        return;
    }
    // With no column in view there is still one band, so the title does not vanish; the rule below
    // then widens it.
    if (bands.empty()) {
        bands.push_back({QRect(QPoint(origin.x(), outer_.top() + titleHeight), QSize(0, 0)), 0});
    }
    // One band is the page's heading: it reaches the right edge however narrow the columns
    // in view are, so that its lines show whole.
    if (bands.size() == 1) {
        bands.front().rect.setRight(outer_.right());
        bands.front().rect.setLeft(std::min(bands.front().rect.left(), origin.x()));
    }
    for (std::size_t k = 0; k < bands.size(); ++k) {
        QRect rect = bands[k].rect;
        // Only the left and right edges of the band are used. Its height came from the column
        // headers and is replaced by that of the title strip.
        rect = QRect(QPoint(rect.left(), outer_.top()),
                     QPoint(rect.right(), outer_.top() + titleHeight - 1));
        GridRequestRecord record;
        record.column = bands[k].group;
        model_.Request(request::Title, record);
        CLVLeftNumber* cell =
            headerCell(titleCells_, k, 2, bands[k].group, 3000 + static_cast<int>(k));
        cell->text = qt::FromAnsi(record.text);
        cell->alignment = record.flag;
        cell->setGeometry(rect);
        cell->show();
        cell->update();
    }
    trimCells(titleCells_, bands.size());
}

// The kind is 0 for a row number, 1 for a column header and 2 for a title. The widget belongs to
// the owner window but keeps a reference to the grid, which it asks for its state at every paint.
CLVLeftNumber::CLVLeftNumber(QWidget* owner, CLVGridWnd& grid, int32_t cellKind, int32_t cellIndex)
    : QWidget(owner), index(cellIndex), kind(cellKind), grid_(grid) {
    setFont(grid.font());
    setAttribute(Qt::WA_DeleteOnClose);
}

void CLVLeftNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int32_t selected = kind == 0   ? grid_.HeaderRequest(request::RowSelected, index)
                             : kind == 1 ? grid_.HeaderRequest(request::ColumnSelected, index)
                                         : 0;
    const bool highlight = grid_.HeaderRequest(request::HeaderHighlight, kind) != 0;
    const QPalette& colours = palette();
    painter.fillRect(rect(), selected && highlight ? colours.color(QPalette::Light)
                                                   : colours.color(QPalette::Button));
    // An unselected cell that can highlight looks raised. A selected one, or one whose style has
    // no highlight, gets the dark edge at the top and left and so looks sunken.
    const bool raised = !selected && highlight;
    const QColor topLeft = raised ? Qt::white : colours.color(QPalette::Dark);
    const QColor bottomRight = raised ? colours.color(QPalette::Dark) : Qt::white;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(bottomRight);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // Keeps long text off the edge lines just drawn.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    painter.setPen(colours.color(QPalette::ButtonText));
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    QString lines = text;
    // Line breaks may come as CR and LF; with the CR gone the split at LF leaves no stray
    // character in the lines.
    lines.remove(QLatin1Char('\r'));
    int y = 1;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        const int textWidth = metrics.horizontalAdvance(line);
        // Centred text that is too wide starts at the left edge. Right aligned text may start at a
        // negative x: 50 pixels of text in a cell of 40 start at -10, which cuts off its
        // beginning, not its end.
        const int x = alignment == 1   ? std::max((width() - textWidth) / 2, 0)
                      : alignment == 2 ? width() - textWidth
                                       : 0;
        painter.drawText(x, y + metrics.ascent(), line);
        y += lineHeight;
    }
}

// The column whose border lies under x, or -1. The last 6 pixels belong to the cell's own column
// and the first 6 to the one before: with index 3 and a width of 50, x from 44 gives 3 and x below
// 6 gives 2. Column 0 has no border on its left, and the owner may forbid any resize.
int32_t CLVLeftNumber::resizeHit(int x) const {
    if (!resizable) {
        return -1;
    }
    const int32_t column = x >= width() - 6 ? index : x < 6 ? index - 1 : -1;
    return column >= 0 && grid_.HeaderRequest(request::MayResize, column) != 0 ? column : -1;
}

int CLVLeftNumber::barX(int x) const {
    // Goes by way of the owner window, the common parent, because header cell and viewport do not
    // contain one another.
    return grid_.viewport()->mapFrom(parentWidget(), mapTo(parentWidget(), QPoint(x, 0))).x();
}

void CLVLeftNumber::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (headerDrag_ && (event->buttons() & Qt::LeftButton)) {
        grid_.HeaderDrag(true, event->globalPosition().toPoint());
        return;
    }
    if (resizeColumn >= 0) {
        // The first call erases the bar at its old place, which must be the exact position it was
        // drawn at, and the second draws it at the new one.
        grid_.HeaderRequest(request::ResizeBar, barX(lastX_));
        lastX_ = x;
        grid_.HeaderRequest(request::ResizeBar, barX(lastX_));
        return;
    }
    // Moves without a pressed button arrive only where LayoutColumnHeaders turned mouse tracking
    // on, that is for resizable columns.
    setCursor(resizeHit(x) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void CLVLeftNumber::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && headerDrag_) {
        headerDrag_ = false;
        grid_.HeaderDrag(false, {});
    }
    if (event->button() != Qt::LeftButton || resizeColumn < 0) {
        return;
    }
    // Takes the inverted bar away before the column changes its width.
    grid_.HeaderRequest(request::ResizeBar, barX(lastX_));
    // Copied because the member is reset before the resize, so that the cell no longer counts as
    // resizing when the layout runs.
    const int32_t column = resizeColumn;
    resizeColumn = -1;
    // This cell may be rebuilt by the resize: nothing of it is used afterwards.
    grid_.ResizeColumn(column, event->position().toPoint().x() - dragStartX_);
}

void CLVLeftNumber::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || kind == 2) {
        return;
    }
    // A press near a border starts a resize and takes precedence over selecting the column.
    if (const int32_t column = resizeHit(event->position().toPoint().x()); column >= 0) {
        resizeColumn = column;
        // The start stays fixed for the final distance, while lastX_ follows the bar. A press at
        // 48 and a release at 60 widen the column by 12 pixels.
        dragStartX_ = lastX_ = event->position().toPoint().x();
        grid_.HeaderRequest(request::ResizeBar, barX(lastX_));
        return;
    }
    // A selected header captures the mouse, so that a drag extends the selection, unless
    // whole rows are the default kind.
    headerDrag_ =
        grid_.HeaderRequest(kind == 0 ? request::SelectRow : request::SelectColumn, index) != 0 &&
        (grid_.style() & gridstyle::WholeRows) == 0;
    update();
}

} // namespace ruv
