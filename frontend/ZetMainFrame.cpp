// The main frame: creation, panes, frame messages, refresh and commands.
#include "frontend/ZetMainFrame.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "drawing/format/EntityBounds.h"
#include "frontend/CommandIds.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/FrameCommands.h"
#include "frontend/FrontTexts.h"
#include "frontend/Icons.h"
#include "frontend/MenuResource.h"
#include "frontend/PlacementQt.h"
#include "frontend/PrintCommands.h"
#include "frontend/ProceduralMenus.h"
#include "frontend/ProfileCache.h"
#include "frontend/UnitsCommands.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetSplitterWnd.h"
#include "frontend/ZetView.h"
#include "frontend/printplan/PrintPlan.h"
#include "platform/posix/Files.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/Modal.h"
#include "platform/qt/WindowIds.h"
#include "report/TextHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <charconv>
#include <fstream>
#include <iterator>

namespace ruv {

namespace {
// The view code that RunDefaultView hands to the data side.
constexpr int32_t DefaultViewCode = 10;
constexpr int32_t StartupDocumentFailedText = 20247;
constexpr const char* MainSection = "MainZet";
// How long the start waits for the window manager to put the frame on the screen.
constexpr int FirstFrameLimitMs = 200;
// Both ends belong to the range: Refresh loads kinds 200 to 299 with LoadBeamDrawing, while 199
// and 300 go through LoadDrawing.
constexpr int32_t BeamKindFirst = 200;
constexpr int32_t BeamKindLast = 299;
constexpr int32_t RasterDisplay = 1;

// Returns a reference in every case, so callers need no null check. The application is looked up
// again at each call, so a link that appears later is picked up.
CadLink& cadLinkOfApp() {
    static CadLink none; // before the application exists nothing is ever sent
    CZetApp* app = TheApp();
    return app ? app->cadLink() : none;
}

// Builds the menu recursively: a popup item becomes a submenu filled by the same function. The
// actions are the frame's own, so their enabled and checked states are shared with the frame's
// other uses of them.
void addToMenu(QMenu& menu, const std::vector<qt::MenuItemSpec>& items, CZetMainFrame& frame) {
    for (const qt::MenuItemSpec& item : items) {
        switch (item.kind) {
        case qt::MenuItemSpec::Kind::Command:
            // An id for which the frame has no action is left out of the menu without an error.
            if (QAction* action = frame.Action(item.id)) {
                menu.addAction(action);
            }
            break;
        case qt::MenuItemSpec::Kind::Separator:
            menu.addSeparator();
            break;
        case qt::MenuItemSpec::Kind::Popup: {
            QMenu* sub = menu.addMenu(QString::fromUtf8(item.text.c_str()));
            addToMenu(*sub, item.items, frame);
            break;
        }
        // A recent-files placeholder adds nothing here.
        case qt::MenuItemSpec::Kind::RecentFiles:
            break;
        }
    }
}

// The width over the height of the drawing in a drawing file, 0 when it draws nothing.
double drawingAspect(const std::string& name, int32_t kind) {
    // The file is read before the open is checked. That does no harm, because a stream that failed
    // to open yields an empty string and the test below then returns 0.
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<drawfile::Entity> entities;
    std::string error;
    if (!in.is_open() || !drawfile::ReadDrawing(bytes, entities, error)) {
        return 0.0;
    }
    const drawfile::Bounds b = drawfile::PenBounds(entities, kind);
    const double height = b.maxY - b.minY;
    // A drawing 300 wide and 200 high gives 1.5. A flat drawing, such as a single horizontal line
    // with no height, gives 0 instead of a division by zero.
    return b.valid && height > 0.0 ? (b.maxX - b.minX) / height : 0.0;
}
} // namespace

// The controller reaches the frame through the reference given here, so it must not call back
// before the frame is fully built. PrintCommands also receives the frame and is made last, after
// the margins have been read.
CZetMainFrame::CZetMainFrame()
    : controller_(*this, cadLinkOfApp()), procedural_(new CProceduralMenus(*this)) {
    setObjectName(QStringLiteral("mainFrame"));
    readMargins();
    printing_ = std::make_unique<PrintCommands>(*this);
}

CZetMainFrame::~CZetMainFrame() = default;

void CZetMainFrame::readMargins() {
    // "left,right,top,bottom" in the profile; anything but four integers gives no margins.
    const print::Margins m = print::ParseMargins(LoadPageMargins());
    // The order changes here: the profile has left, right, top, bottom, while margins_ is filled
    // as left, top, right, bottom. A profile of "10,20,30,40" therefore ends as 10, 30, 20, 40.
    margins_ = {m.left, m.top, m.right, m.bottom};
}

// Builds the frame in an order that matters: panes, geometry, owner window, CAD launch, menus,
// showing, and then the wait for the CAD program. It returns false only when the first pane cannot
// be built. The document is kept by pointer and must outlive its use here; it is stored first
// because buildPanes hands it to the views.
bool CZetMainFrame::Create(CZetDoc& document) {
    document_ = &document;
    SetAppTitle(QString::fromUtf8(fronttexts::ProgramTitle));
    setWindowIcon(ProgramIcon());

    // 1: the client area with one pane.
    if (!buildPanes(1)) {
        return false;
    }
    // At three quarters of the screen, placed before the CAD program takes the frame's
    // rectangle from its start-up record, and before the X window is made: a window made first
    // is moved only when shown, and the CAD program, asking the server where the frame lies,
    // would until then put its windows off their panes by the move.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920 by 1040 gives 1440 by 780. One of 1024 by 700 would give 768
        // by 525, so the minimum raises it to 800 by 600. The bound on the next line wins over
        // that minimum on a screen smaller than 800 by 600.
        const QSize size(std::max(800, area.width() * 3 / 4), std::max(600, area.height() * 3 / 4));
        resize(size.boundedTo(area.size()));
        // Subtracting the frame's own centre turns the centre of the area into a top-left corner,
        // so this has to follow the resize.
        move(area.center() - rect().center());
    }

    // 2: the owner of the data side's message boxes and file dialogs.
    int32_t window = qt::WindowIdOf(this);
    StoreValueGV(&window, gv::OwnerWindow);

    // 6-7, first half: the CAD program starts on the number of graphic windows while the
    // menus are built; it is waited for below, where its failure is told.
    int32_t count = 0;
    // The count is read once and used for the window limit in Refresh and for both launch calls,
    // so the three agree.
    LoadValueGV(&count, gv::GraphicWindowCount);
    CZetApp* app = TheApp();
    const std::string cadDocument = app ? app->programFolder() + "Ruv.GRC" : std::string();
    if (app) {
        app->setCadWindowCount(count);
        app->cadLink().BeginLaunch(window, cadDocument, count);
    }

    // 4-5: menus, keys, toolbar and status bar.
    LoadMenu(MainMenu());
    LoadAccelerators(MainAccelerators());
    CreateToolBar(MainToolBar(), ToolBarIcon);
    CreateStatusBar({QString::fromUtf8(fronttexts::IndicatorCaps),
                     QString::fromUtf8(fronttexts::IndicatorNum),
                     QString::fromUtf8(fronttexts::IndicatorScroll)});
    // The recent entries go in after LoadMenu, once the menu that shows them exists.
    if (app) {
        SetRecentFiles(app->recentFiles().entries(), cmd::FileRecentFirst);
    }
    // The input and analysis popups are filled from the data side's menu trees each time they
    // open; their placeholder keeps them openable until then and is removed at the first fill.

    // 8-9: shown, the single pane of the start without its caption strip, and on the screen
    // while the CAD program still starts.
    views_[0]->SetCaptionHidden(1);
    OnUpdateFrameTitle();
    ShowFirstFrame(FirstFrameLimitMs);

    // 6-7: the CAD program, waited for. The showing's move and resize came before it was there:
    // its windows are placed now as those would have placed them.
    if (app) {
        // Takes the same window, document and count as BeginLaunch above, since it completes that
        // launch.
        app->cadLink().Launch(window, cadDocument, count);
    }
    // This sends Reposition with no pane named, and the next call sends it for the first pane.
    // FrameMessage cannot name pane 0, which is why the second goes through FrameMessageView.
    OnMoveFrame();
    FrameMessageView(framemsg::Reposition, views_[0]);
    return true;
}

// Replaces the panes with one view, or with two in a splitter. Earlier view pointers are invalid
// afterwards, even when the count is unchanged. Any other count returns false with the old panes
// already removed and views_ empty.
bool CZetMainFrame::buildPanes(int count) {
    // Emptied before the widgets are deleted, so that nothing running during the deletion finds a
    // dead view in the list.
    views_.clear();
    // takeCentralWidget gives ownership back to the caller, hence the delete. When the old widget
    // is a splitter, its two views go with it as its children.
    if (QWidget* old = takeCentralWidget()) {
        delete old;
    }
    // The splitter was the widget just deleted. HasSplitter and OnDestroyFrame test this pointer,
    // so it must not keep the old address.
    splitter_ = nullptr;
    if (count == 1) {
        auto* view = new CZetView(*this, this);
        view->SetDocument(document_);
        setCentralWidget(view);
        views_.push_back(view);
    } else if (count == 2) {
        splitter_ = new CZetSplitterWnd(*this, this);
        auto* left = new CZetView(*this, splitter_);
        auto* right = new CZetView(*this, splitter_);
        left->SetDocument(document_);
        right->SetDocument(document_);
        splitter_->addWidget(left);
        splitter_->addWidget(right);
        // The floor of 2 gives each pane at least one pixel. The right pane takes the odd pixel: a
        // width of 1001 splits into 500 and 501.
        const int width = std::max(2, this->width());
        splitter_->setSizes({width / 2, width - width / 2});
        setCentralWidget(splitter_);
        views_.push_back(left);
        views_.push_back(right);
    } else {
        return false;
    }
    activePane_ = 0;
    // Pane 0 starts as the active one, matching activePane_ and the focus set below.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        views_[i]->SetCaptionActive(i == 0 ? 1 : 0);
    }
    views_[0]->setFocus();
    return true;
}

// Gives the zero-based index of a view, or NoPane for a view that is not among the current panes,
// such as one from before a rebuild.
int CZetMainFrame::paneOf(const CZetView* view) const {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i] == view) {
            return static_cast<int>(i);
        }
    }
    return NoPane;
}

// Sends a message about a particular view. The index goes straight to the controller, so the first
// pane arrives as 0; a null view arrives as NoPane.
int32_t CZetMainFrame::FrameMessageView(int32_t code, const CZetView* view) {
    if (IsDestroyed()) {
        return 0;
    }
    return controller_.FrameMessage(code, view ? paneOf(view) : NoPane);
}

int32_t CZetMainFrame::FrameMessage(int32_t code, int32_t argument) {
    if (IsDestroyed()) {
        return 0;
    }
    // For the view messages a zero argument means "no view" and becomes NoPane, so that it is not
    // taken for pane 0. Codes outside this range keep a zero as it is.
    const bool viewArgument = code >= framemsg::ViewPainted && code <= framemsg::Reposition;
    if (viewArgument && argument == 0) {
        argument = NoPane;
    }
    return controller_.FrameMessage(code, argument);
}

int32_t CZetMainFrame::CadNotification(int32_t code, int32_t argument) {
    return controller_.CadNotification(code, argument);
}

// ---- FrameHost ---------------------------------------------------------------------------

int CZetMainFrame::PaneCount() const {
    return static_cast<int>(views_.size());
}

bool CZetMainFrame::HasSplitter() const {
    return splitter_ != nullptr;
}

int CZetMainFrame::ActivePane() const {
    return activePane_;
}

// A preview can show in either of two places, so both are asked. The null test on printing_ covers
// calls made while the constructor is still running.
bool CZetMainFrame::InPrintPreview() const {
    return previewView_ != nullptr || (printing_ && printing_->inPreview());
}

bool CZetMainFrame::PaneHasWindow(int pane) const {
    return pane >= 0 && pane < PaneCount() && views_[static_cast<std::size_t>(pane)] != nullptr;
}

ScreenRect CZetMainFrame::PaneScreenRect(int pane) const {
    if (!PaneHasWindow(pane)) {
        return {};
    }
    const CZetView* view = views_[static_cast<std::size_t>(pane)];
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // Right and bottom are one past the last pixel: a view of 400 by 300 at (100, 50) gives 100,
    // 50, 500, 350.
    return {origin.x(), origin.y(), origin.x() + view->width(), origin.y() + view->height()};
}

bool CZetMainFrame::PaneShowsCaption(int pane) const {
    return PaneHasWindow(pane) && views_[static_cast<std::size_t>(pane)]->captionHidden() == 0;
}

int32_t CZetMainFrame::CaptionHeight() const {
    return views_.empty() ? 0 : views_.front()->CaptionHeight();
}

bool CZetMainFrame::RebuildPanes(int count) {
    return buildPanes(count);
}

void CZetMainFrame::FinishLayout() {
    if (views_.empty()) {
        return;
    }
    // Create hides this caption for the start-up pane; it is shown again here. The layout and
    // painting are then renewed, because the strip takes room from the view.
    views_[0]->SetCaptionHidden(0);
    if (QWidget* central = centralWidget()) {
        central->updateGeometry();
    }
    for (CZetView* view : views_) {
        view->update();
    }
}

// The other captions are switched off before the chosen one is switched on, so two panes are not
// marked active at once. An index out of range changes nothing.
void CZetMainFrame::ActivatePane(int pane) {
    if (pane < 0 || pane >= PaneCount()) {
        return;
    }
    for (int i = 0; i < PaneCount(); ++i) {
        if (i != pane) {
            views_[static_cast<std::size_t>(i)]->SetCaptionActive(0);
        }
    }
    views_[static_cast<std::size_t>(pane)]->SetCaptionActive(1);
    views_[static_cast<std::size_t>(pane)]->setFocus();
    activePane_ = pane;
}

void CZetMainFrame::RunDefaultView() {
    CadLink& cad = cadLinkOfApp();
    cad.BeginWait();
    // The request starts as zeros, so a field that the analysis leaves alone reads as "nothing
    // asked" in Refresh.
    dataside::ViewRequest request{};
    request[viewrequest::OutputFile] = 0;
    dataside::Analisi(DefaultViewCode, request);
    Refresh(std::string(), request);
    cad.EndWait();
}

// Carries out the two independent parts of a request: a pane layout with its drawings, and a
// report viewer. A layout of 0 leaves panes and drawings untouched, and a report caption of 0 or
// less opens no viewer.
void CZetMainFrame::Refresh(const std::string& reportFile, const dataside::ViewRequest& request) {
    CadLink& cad = cadLinkOfApp();
    const int32_t layout = request[viewrequest::PaneLayout];
    if (layout != 0) {
        FrameMessage(framemsg::Deactivate, 0);
        FrameMessage(framemsg::Layout, layout);
        // Slots count from 1, and no slot beyond the CAD windows that were asked for is used. With
        // two windows the loops run for slots 1 and 2 at most; without an application the limit is
        // 0 and both are skipped.
        const int32_t slotCount =
            std::min(viewrequest::SlotCount, TheApp() ? TheApp()->cadWindowCount() : 0);
        for (int32_t slot = 1; slot <= slotCount; ++slot) {
            const int32_t kind = request[static_cast<std::size_t>(viewrequest::Kind(slot))];
            if (kind <= 0) {
                continue;
            }
            LoadGraphic(slot, kind,
                        kind >= BeamKindFirst && kind <= BeamKindLast ? cadop::LoadBeamDrawing
                                                                      : cadop::LoadDrawing);
        }
        // A second pass, so that the drawings are loaded before the first window is positioned and
        // activated.
        for (int32_t slot = 1; slot <= slotCount; ++slot) {
            const int32_t pane = request[static_cast<std::size_t>(viewrequest::Pane(slot))];
            // Panes in the request count from 1, and 0 means the slot is not shown. PaneCount is
            // read after the Layout message, which may have rebuilt the panes. Pane 2 uses
            // views_[1] when there are two panes and is skipped when there is one.
            if (pane <= 0 || pane > PaneCount()) {
                continue;
            }
            views_[static_cast<std::size_t>(pane - 1)]->SetCaptionId(
                request[static_cast<std::size_t>(viewrequest::Caption(slot))]);
            controller_.PositionCadWindow(pane - 1, slot);
            // Under the print preview the windows stay hidden until it closes.
            if (!InPrintPreview()) {
                cad.Send(cadop::Activate, slot);
            }
        }
        // Stored only when there was a layout, so a request for a report alone does not replace
        // the drawings that RegenerateGraphics will redo.
        controller_.SetLastViewRequest(request);
    }
    if (request[viewrequest::ReportCaption] > 0) {
        CErrorMessageDlg viewer(this);
        viewer.mode = CErrorMessageDlg::NamedFile;
        viewer.fileName = reportFile;
        viewer.captionId = request[viewrequest::ReportCaption];
        viewer.Initialise();
        // The earlier state is kept and put back after the dialog, so a viewer opened while the
        // frame is already modal does not end that state.
        const int32_t previous = SetModalState(1);
        qt::RunModal(viewer);
        SetModalState(previous);
    }
}

// Has the data side draw into a temporary file and passes its name to the CAD program. The aspect,
// when asked for, is set to 0 first, so every early exit leaves a defined value.
void CZetMainFrame::LoadGraphic(int32_t slot, int32_t kind, int32_t loadOp, int32_t pageFlag,
                                double* aspect) {
    if (aspect != nullptr) {
        *aspect = 0.0;
    }
    const std::string name = MakeTempFileName(".TMP");
    if (name.empty()) {
        return;
    }
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
    if (handle != 0) {
        dataside::DrawRequest draw{handle,   kind,          RasterDisplay, width(),
                                   height(), logicalDpiX(), logicalDpiY()};
        dataside::CadFile_Sub(draw);
        // Closed before anyone else opens it by name. The 0 keeps the file on disk, as it still
        // has to be read by drawingAspect and the CAD program.
        CloseFile(handle, name.c_str(), 0);
        if (aspect != nullptr) {
            *aspect = drawingAspect(name, kind);
        }
        CadLink& cad = cadLinkOfApp();
        if (pageFlag > 0) {
            // The flag is added to the operation code and sent ahead of the drawing it applies to.
            // A flag of 1 sends PageFlagFirst + 1; a flag of 0 sends nothing.
            cad.Send(cadop::PageFlagFirst + pageFlag, slot);
        }
        // The length includes the closing null: a name of 12 characters is sent as 13 bytes.
        cad.PutAndSend(loadOp, slot, name.c_str(), static_cast<int32_t>(name.size() + 1));
    }
    // Also reached when the file could not be opened, so the name leaves nothing behind. It relies
    // on PutAndSend returning only after the CAD program has finished with the file.
    posix::RemoveFile(name);
}

void CZetMainFrame::RegenerateGraphics() {
    dataside::ViewRequest request = controller_.lastViewRequest();
    // Cleared so that redrawing does not open the report viewer again. The cleared request is
    // stored too, because Refresh stores it only when it has a layout.
    request[viewrequest::ReportCaption] = 0;
    controller_.SetLastViewRequest(request);
    Refresh(std::string(), request);
}

CadLink& CZetMainFrame::cad() {
    return cadLinkOfApp();
}

void CZetMainFrame::TrackCadContextMenu(int32_t x, int32_t y) {
    const std::vector<qt::MenuItemSpec> menu = CadContextMenu();
    if (menu.empty()) {
        return;
    }
    QMenu popup(this);
    // The menu's first entry is just a container; its items make up the popup.
    addToMenu(popup, menu.front().items, *this);
    // The states are renewed before the popup opens, since exec blocks until the user has chosen
    // or dismissed it. The position is in screen coordinates.
    UpdateCommandStates();
    popup.exec(QPoint(x, y));
}

void CZetMainFrame::CadStartupDocumentFailed() {
    activateWindow();
    raise();
    // The link is closed before the message box, so the failed CAD program is not left waiting
    // while the user reads.
    cadLinkOfApp().Close();
    std::string text = LoadAnsiString(StartupDocumentFailedText);
    const std::string document = TheApp() ? TheApp()->programFolder() + "Ruv.GRC" : "Ruv.GRC";
    ReplaceToken(text, "%S", document, 0);
    if (TheApp()) {
        TheApp()->MessageBox(qt::FromAnsi(text), 0);
    }
    Quit();
}

void CZetMainFrame::SetFrameModal(bool modal) {
    setEnabled(!modal);
}

void CZetMainFrame::FocusFrame() {
    activateWindow();
    setFocus();
}

namespace {
// The quit takes effect once an event loop runs: a quit asked for during the start-up, before
// the program's loop has begun, would otherwise be lost and the program would not end.
void PostQuit() {
    QTimer::singleShot(0, qApp, [] {
        // A loop level of 0 means the timer fired from plain event processing, where exit would
        // have no loop to end. The request is then posted again until a real loop is running.
        if (QThread::currentThread()->loopLevel() > 0) {
            QCoreApplication::exit(0);
        } else {
            PostQuit();
        }
    });
}
} // namespace

void CZetMainFrame::Quit() {
    PostQuit();
}

// ---- commands ----------------------------------------------------------------------------

bool CZetMainFrame::HasHandler(int32_t id) const {
    // Decides whether a command is enabled. Fixed ids are settled first, then the groups that
    // judge their own ids, then the id ranges; an id nobody claims is disabled.
    switch (id) {
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::FileSave:
    case cmd::FileSaveAs:
    case cmd::AppExit:
    case cmd::AppAbout:
    case cmd::ViewToolBar:
    case cmd::ViewStatusBar:
    case cmd::FilePageSetup:
        return true;
    case cmd::FilePrint:
    case cmd::FilePrintDirect:
    case cmd::FilePrintPreview:
        // Printing waits for the end of the start-up state.
        return !startupState();
    case cmd::NextPane:
    case cmd::PreviousPane:
        return PaneCount() == 2;
    default:
        break;
    }
    if (IsUnitsCommand(id) || printing_->HandlesCommand(id)) {
        return true;
    }
    if (IsFrameCommand(id)) {
        return FrameCommandEnabled(*this, id);
    }
    if (id >= cmd::ProceduralFirst && id <= cmd::ProceduralLast) {
        return procedural_->State(id).enabled;
    }
    if (id >= cmd::FileRecentFirst && id <= cmd::FileRecentLast && TheApp()) {
        // Enabled only when the list has an entry at that position: FileRecentFirst + 2 needs at
        // least three entries.
        return static_cast<std::size_t>(id - cmd::FileRecentFirst) <
               TheApp()->recentFiles().entries().size();
    }
    return false;
}

void CZetMainFrame::OnUpdateCommand(int32_t id, qt::CommandState& state) {
    if (id == cmd::ViewToolBar) {
        // isHidden tells whether the bar itself was hidden. isVisible would also be false while
        // the frame is not shown, and the check mark would be wrong.
        state.checked = toolBar() && !toolBar()->isHidden();
    } else if (id == cmd::ViewStatusBar) {
        state.checked = !statusBar()->isHidden();
    }
}

// Returns true when the id belongs to the frame, even if nothing could be done, for example
// without a document. False means that no branch here knows the id.
bool CZetMainFrame::OnCommand(int32_t id) {
    CZetApp* app = TheApp();
    switch (id) {
    case cmd::FileNew:
        if (app) {
            app->OnFileNew();
        }
        return true;
    case cmd::FileOpen:
        if (app) {
            app->OnFileOpen();
        }
        return true;
    case cmd::FileSave:
        if (document_) {
            document_->DoFileSave();
        }
        return true;
    case cmd::FileSaveAs:
        if (document_) {
            document_->DoSave(nullptr);
        }
        return true;
    case cmd::AppExit:
        close();
        return true;
    case cmd::FilePageSetup:
        printing_->PageSetup();
        return true;
    case cmd::FilePrint:
    case cmd::FilePrintDirect:
        // The argument is true for FilePrint and false for FilePrintDirect, which share the rest
        // of the path.
        printing_->Print(id == cmd::FilePrint);
        return true;
    case cmd::FilePrintPreview:
        printing_->Preview();
        return true;
    case cmd::AppAbout:
        if (app) {
            app->OnAppAbout();
        }
        return true;
    case cmd::ViewToolBar:
        if (toolBar()) {
            toolBar()->setHidden(!toolBar()->isHidden());
        }
        return true;
    case cmd::ViewStatusBar:
        statusBar()->setHidden(!statusBar()->isHidden());
        return true;
    case cmd::NextPane:
    case cmd::PreviousPane:
        if (PaneCount() == 2) {
            // With two panes, next and previous are the same: 1 - 0 gives pane 1 and 1 - 1 gives
            // pane 0. It is sent as a click on that view, so keyboard and mouse follow one path.
            FrameMessageView(framemsg::ViewClicked,
                             views_[static_cast<std::size_t>(1 - activePane_)]);
        }
        return true;
    default:
        break;
    }
    if (IsUnitsCommand(id)) {
        RunUnitsCommand(*this, id);
        return true;
    }
    if (printing_->HandlesCommand(id)) {
        printing_->RunCommand(id);
        return true;
    }
    if (IsFrameCommand(id)) {
        RunFrameCommand(*this, id);
        return true;
    }
    if (id >= cmd::ProceduralFirst && id <= cmd::ProceduralLast) {
        // The state is asked again at the moment of running. A disabled command is dropped but
        // still counts as handled.
        if (procedural_->State(id).enabled) {
            procedural_->RunProceduralCommand(id);
        }
        return true;
    }
    if (id >= cmd::FileRecentFirst && id <= cmd::FileRecentLast && app) {
        app->OpenRecentFile(static_cast<std::size_t>(id - cmd::FileRecentFirst));
        return true;
    }
    return false;
}

QString CZetMainFrame::MessageStringFor(int32_t id) {
    if (id >= cmd::ProceduralFirst && id <= cmd::ProceduralLast) {
        return qt::FromAnsi(LoadTextByCode(id));
    }
    if (id >= cmd::FileRecentFirst && id <= cmd::FileRecentLast && TheApp()) {
        const auto& entries = TheApp()->recentFiles().entries();
        const auto index = static_cast<std::size_t>(id - cmd::FileRecentFirst);
        // A position past the end of the list gives an empty text.
        return index < entries.size() ? qt::FromAnsi(entries[index]) : QString();
    }
    // The first line of the command's text, as a plain phrase.
    const std::u16string* text = StringTableText(id);
    if (!text) {
        return {};
    }
    QString line = QString::fromUtf16(text->data(), static_cast<qsizetype>(text->size()));
    // The line is cut at the first newline, then at the first tab, and the ampersands go last:
    // "&Apri\tCtrl+O\nAltro" becomes "Apri".
    line = line.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0);
    line.remove(QLatin1Char('&'));
    return line;
}

void CZetMainFrame::OnMenuSelect(int32_t id) {
    if (id >= cmd::ProceduralFirst && id <= cmd::ProceduralLast) {
        // Remembers the last procedural command highlighted; moving over other menu items does not
        // change it.
        lastMessageId_ = id;
    }
}

void CZetMainFrame::OnMenuPopup(QMenu* popup, int index) {
    procedural_->OnTopPopup(popup, index);
}

void CZetMainFrame::OnDropFiles(const QStringList& paths) {
    CZetApp* app = TheApp();
    if (!app) {
        return;
    }
    for (const QString& path : paths) {
        std::string name;
        // A path that cannot be converted is reported by name, and the loop goes on with the
        // remaining files.
        if (qt::PathToAnsi(path, name)) {
            app->OpenDocumentFile(name);
        } else {
            app->MessageBox(QString::fromUtf8(qt::texts::NameNotUsable).arg(path), 0);
        }
    }
}

bool CZetMainFrame::OnCloseFrame() {
    // False keeps the frame open, when the document's question about unsaved changes was not
    // settled. Without a document there is nothing to ask.
    return !document_ || document_->SaveModified();
}

void CZetMainFrame::OnDestroyFrame() {
    // Taken while the window is still shown; the frame goes from the screen before the CAD
    // program is told to close, since a CAD program that hangs holds the close for a while.
    const bool twoPanes = splitter_ && !views_.empty();
    const int splitPosition = twoPanes ? views_[0]->width() : 0;
    const WindowPlacement placement = PlacementOf(*this);
    hide();
    cadLinkOfApp().Close();
    if (twoPanes) {
        // Written only when there were two panes, so closing with one pane keeps the split
        // position saved earlier.
        CachedWriteProfileInt(MainSection, "SplitPos", splitPosition);
    }
    SaveWindowPlacement(MainSection, placement);
}

void CZetMainFrame::OnMoveFrame() {
    // A frame can be moved while it has no panes yet, and then there is nothing to reposition.
    if (!views_.empty()) {
        FrameMessage(framemsg::Reposition, 0);
    }
}

} // namespace ruv
