// The virtual grid of the mask dialogs: a thin widget over the navigation rules. It stores no
// cell; it asks its owner for every count, width, text and colour at each paint. Header cells,
// the "+" button and the grid itself are children of the owner's window, placed into the
// owner's outer rectangle.
#pragma once

#include "frontend/pagerules/GridNavigation.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace ruv {

class CLVGridWnd;

// The in-place editor: Enter, Esc and Ctrl with the arrows, Home and End go to the grid.
class CGridEdit : public QLineEdit {
public:
    explicit CGridEdit(CLVGridWnd& grid);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CLVGridWnd& grid_;
};

// One header cell: a row number (kind 0), a column header (1) or a title band (2).
class CLVLeftNumber : public QWidget {
public:
    CLVLeftNumber(QWidget* owner, CLVGridWnd& grid, int32_t kind, int32_t index);
    int32_t index;
    int32_t alignment = 1;
    int32_t kind;
    QString text;              // lines separated by LF; a CR before it is ignored
    bool resizable = false;    // a column header of a grid with style 0x80
    int32_t resizeColumn = -1; // the column being resized, -1 none

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The column whose right edge lies within 6 pixels of x (this one or the previous), when
    // it may be resized; -1 elsewhere.
    int32_t resizeHit(int x) const;
    int barX(int x) const; // x of the header in the grid's viewport

    CLVGridWnd& grid_;
    int dragStartX_ = 0;
    int lastX_ = 0;
    bool headerDrag_ = false;
};

class CLVGridWnd : public QAbstractScrollArea {
public:
    // The grid is a child of ownerWindow, which also holds its header cells and the "+".
    CLVGridWnd(QWidget* ownerWindow, pagerules::GridOwner& owner, int32_t style);
    ~CLVGridWnd() override;

    pagerules::GridNavigation& navigation() { return model_; }
    const pagerules::GridNavigation& navigation() const { return model_; }
    int32_t style() const { return model_.style; }
    void setStyle(int32_t style);
    bool editing() const { return editing_; }
    CGridEdit* editor() const { return editor_; }
    QPushButton* plusButton() const { return plus_; }
    // Command 5 of the "+" button.
    std::function<void()> onPlus;

    // Placement in the owner's client coordinates: the area with the header bands.
    void PlaceWindow(const QRect& outer);
    void Reset(const QRect& outer);
    void RowsChanged();
    int32_t RowHeaderWidth() const;

    pagerules::GridBlock GetSelection() const { return model_.GetSelection(); }
    void SetCurrentCell(int32_t row, int32_t column);
    bool EnsureVisible(int32_t row, int32_t column);
    void MoveTo(int32_t row, int32_t column);
    // Commits the open edit (request 8); a refusal keeps the editor open with the error
    // character (or all) selected and beeps.
    bool CommitEdit(bool confirming);
    void EndEdit();
    // The union of the visible cells of the selection, in viewport pixels.
    QRect SelectionRect() const;
    // The editor opens on the current cell: whole text selected, or the caret after it.
    void BeginEdit(bool selectAll = true);
    void OnEditRequest(int32_t code, int32_t repeat);
    // A column dragged wider or narrower by distance pixels: the new width in characters goes
    // to the owner (request 24), which answers 1 to take it.
    int32_t ResizeColumn(int32_t column, int32_t distance);
    // A drag begun on a row or column header: the selection follows the mouse (screen point).
    void HeaderDrag(bool active, const QPoint& globalPoint);
    // Requests of the header cells to the grid.
    int32_t HeaderRequest(int32_t code, int32_t argument);
    // The focus is the grid's or its editor's.
    bool focused() const;
    int resizeBarX() const { return resizeBarX_; }
    void UpdateScrollBars();
    void LayoutHeaders();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void sizing();
    void onScrollAction(Qt::Orientation orientation, int action);
    void scrollTo(int32_t top, int32_t left);
    void paintCell(QPainter& painter, int32_t row, int32_t column);
    void placeEditor();
    void dragTo(const QPoint& point);
    void LayoutRowHeaders();
    void LayoutColumnHeaders();
    QPoint viewportOrigin() const; // the viewport's top left in the owner's coordinates
    // The k-th cell of an array, made when missing, showing index.
    CLVLeftNumber* headerCell(std::vector<QPointer<CLVLeftNumber>>& cells, std::size_t k,
                              int32_t kind, int32_t index, int objectId);

    QWidget* ownerWindow_;
    pagerules::GridNavigation model_;
    CGridEdit* editor_ = nullptr;
    QPushButton* plus_ = nullptr;
    QRect outer_;
    bool editing_ = false;
    bool dragging_ = false;
    bool sizingNow_ = false;
    bool updatingBars_ = false;
    bool rebuildHeaders_ = true;
    QTimer dragPace_;
    QPoint dragPoint_;
    int resizeBarX_ = -1; // the inverted bar of a column resize, -1 none
    std::vector<QPointer<CLVLeftNumber>> rowHeaders_;
    std::vector<QPointer<CLVLeftNumber>> columnHeaders_;
    std::vector<QPointer<CLVLeftNumber>> titleCells_;
};

// A colour of the owner's answers (0x00BBGGRR).
QColor ColorOfRgb(uint32_t rgb);

} // namespace ruv
