// View and style commands, styles files, exports and print setup of the main frame.
#include "frontend/FrameCommands.h"

#include "core/FileMemory.h"
#include "core/Styles.h"
#include "frontend/CadLink.h"
#include "frontend/CommandIds.h"
#include "frontend/DataSide.h"
#include "frontend/FrontTexts.h"
#include "frontend/PrintCommands.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetMainFrame.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/PrintSetup.h"

#include <QApplication>

#include <array>
#include <cerrno>
#include <utility>

namespace ruv {

namespace {

// Turns a command number into work for the CAD windows, the data side or the print setup.
// RunFrameCommand first asks FrameCommandEnabled, then runs the commands that have code of their
// own; the others are looked up in this table, and the op found is posted to the slot
// TargetSlotOfCadOp picks from a CadCommandState. Enabling and running both build that state
// afresh and use the same functions, so they follow one rule. Styles travel through a work file,
// with the frame in its modal state while LoadStyles or SaveStyles runs.
constexpr std::array<std::pair<int32_t, int32_t>, 19> CommandOps{{
    {cmd::Redraw, 2},
    {cmd::PanDynamic, 300},
    {cmd::ZoomDynamic, 301},
    {cmd::ZoomWindow, 302},
    {cmd::ZoomIn, 303},
    {cmd::ZoomOut, 304},
    {cmd::ZoomPrevious, 305},
    {cmd::ZoomScale, 306},
    {cmd::ZoomExtents, 307},
    {cmd::ZoomAll, 308},
    {cmd::MoveObjects, 309},
    {cmd::RotateObjects, 310},
    {cmd::ScaleObjects, 311},
    {cmd::ColourStyles, 100},
    {cmd::LineStyles, 101},
    {cmd::TextStyles, 102},
    {cmd::HatchStyles, 103},
    {cmd::PointStyles, 104},
    {cmd::DimensionStyles, 105},
}};

// Both ends belong to the range and must span the style ops of CommandOps: one numbered outside it
// would count as a view op and stay enabled in a print preview.
constexpr int32_t StyleOpFirst = 100;
constexpr int32_t StyleOpLast = 105;
// Sent where other ops carry a window slot: 0 opens the bracket around a styles load, 1 closes it.
constexpr int32_t StylesBefore = 0;
constexpr int32_t StylesAfter = 1;

bool isStyleOp(int32_t op) {
    return op >= StyleOpFirst && op <= StyleOpLast;
}

CadCommandState commandState(const CZetMainFrame& frame) {
    CadCommandState state;
    state.startup = frame.startupState();
    state.preview = frame.printing().inPreview();
    state.previewSlot = frame.previewSlot();
    // The active pane may be none of the panes; activeSlot then stays empty, which disables the
    // view and style commands outside a preview.
    const int pane = frame.ActivePane();
    if (pane >= 0 && pane < frame.PaneCount()) {
        state.activeSlot = frame.SlotOfPane(pane);
    }
    return state;
}

// The data routines need an open work file: without one nothing is asked of them and the user
// learns what could not be done and which temporary folder refused the file.
void tellNoWorkFile(const char* text, const std::string& name, int error) {
    if (CZetApp* app = TheApp()) {
        app->TellTempFolderFailure(QString::fromUtf8(text), posix::Cp1252ToUtf8(name), error);
    }
}

void sendFileName(CadLink& cad, int32_t op, const std::string& name) {
    // The length counts the terminating null, so a name of 5 characters goes as 6 bytes.
    cad.PutAndSend(op, 0, name.c_str(), static_cast<int32_t>(name.size() + 1));
}

// "Carica stili": a styles file's drawing data handed to the CAD program, every graphic
// drawn again with them.
void loadStylesFile(CZetMainFrame& frame) {
    CadLink& cad = frame.cad();
    // Opens a bracket that the last line closes on every path, also when no work file could be
    // made; an early return in between would leave it open.
    cad.Send(cadop::StylesLoading, StylesBefore);
    WorkFile work;
    if (!MakeWorkFile(work)) {
        // errno is taken straight after the failure, before another call can change it.
        tellNoWorkFile(fronttexts::StylesNotLoaded, std::string(), errno);
    } else {
        // Starts as cancelled: the file is used only if LoadStyles sets this to 0.
        int32_t cancelled = 1;
        const int32_t previous = frame.SetModalState(1);
        LoadStyles(work.handle, cancelled);
        // Puts back the former state rather than 0, so that a bracket already open around this one
        // stays on.
        frame.SetModalState(previous);
        // Closed before its name is handed to the CAD program and to the document.
        CloseFile(work.handle, work.name.c_str(), 0);
        if (cancelled == 0) {
            sendFileName(cad, cadop::ReadDrawingData, work.name);
            if (CZetDoc* document = frame.document()) {
                document->TakeDrawingData(work.name);
            }
            frame.RegenerateGraphics();
        }
        // Reached after a cancelled load too. Both readers must be done with the file by now.
        posix::RemoveFile(work.name);
    }
    cad.Send(cadop::StylesLoading, StylesAfter);
}

// "Salva stili": the CAD program's drawing data written as a styles file.
void saveStylesFile(CZetMainFrame& frame) {
    CZetDoc* document = frame.document();
    std::string name;
    const int32_t work = document ? document->OpenDrawingDataFile(name) : 0;
    if (work == 0) {
        tellNoWorkFile(fronttexts::StylesNotSaved, name, errno);
        return;
    }
    const int32_t previous = frame.SetModalState(1);
    SaveStyles(work);
    frame.SetModalState(previous);
    CloseFile(work, name.c_str(), 1);
}

void exportGraphic(CZetMainFrame& frame, int32_t kind, int32_t slot) {
    const int32_t previous = frame.SetModalState(1);
    dataside::ExportCommand(kind, slot);
    frame.SetModalState(previous);
}

} // namespace

// A linear search; 0 can mean "none" because the lowest op in the table is 2.
int32_t CadOpOfCommand(int32_t command) {
    for (const auto& [id, op] : CommandOps) {
        if (id == command) {
            return op;
        }
    }
    return 0;
}

// Start-up outranks the preview, and the preview outranks the active pane. With preview set and
// previewSlot 5, ZoomIn (303) goes to 5 and ColourStyles (100) goes nowhere; without a preview
// both go to activeSlot.
std::optional<int32_t> TargetSlotOfCadOp(int32_t op, const CadCommandState& state) {
    if (state.startup) {
        return std::nullopt;
    }
    if (state.preview) {
        if (isStyleOp(op)) {
            return std::nullopt;
        }
        return state.previewSlot;
    }
    return state.activeSlot;
}

// A new command that is not a plain CAD op needs its case here, in FrameCommandEnabled and in
// RunFrameCommand.
bool IsFrameCommand(int32_t command) {
    switch (command) {
    case cmd::LoadStyles:
    case cmd::SaveStyles:
    case cmd::ExportFds:
    case cmd::ExportGif:
    case cmd::ExportCad:
    case cmd::StartCad:
    case cmd::ExportDrawing:
    case cmd::FilePrintSetup:
        return true;
    default:
        return CadOpOfCommand(command) != 0;
    }
}

bool FrameCommandEnabled(const CZetMainFrame& frame, int32_t command) {
    switch (command) {
    case cmd::LoadStyles:
    case cmd::SaveStyles:
    case cmd::ExportCad:
    case cmd::StartCad:
    case cmd::ExportDrawing:
    case cmd::FilePrintSetup:
        return true;
    case cmd::ExportFds:
        return !frame.startupState();
    // Needs a pane to export from; a print preview makes no difference here.
    case cmd::ExportGif: {
        const CadCommandState state = commandState(frame);
        return !state.startup && state.activeSlot.has_value();
    }
    default:
        break;
    }
    const int32_t op = CadOpOfCommand(command);
    // Op 0 is ruled out first, since TargetSlotOfCadOp does not check the op and would find a slot
    // for it.
    return op != 0 && TargetSlotOfCadOp(op, commandState(frame)).has_value();
}

void RunFrameCommand(CZetMainFrame& frame, int32_t command) {
    if (!FrameCommandEnabled(frame, command)) {
        return;
    }
    switch (command) {
    case cmd::LoadStyles:
        loadStylesFile(frame);
        return;
    case cmd::SaveStyles:
        saveStylesFile(frame);
        return;
    case cmd::ExportFds:
        exportGraphic(frame, exportkind::ExchangeFile, 0);
        return;
    // The check at the top already asked for an active slot; the 0 is only a fallback.
    case cmd::ExportGif:
        exportGraphic(frame, exportkind::IntermediateFile,
                      commandState(frame).activeSlot.value_or(0));
        return;
    case cmd::ExportCad:
    case cmd::StartCad:
    case cmd::ExportDrawing:
        exportGraphic(frame, exportkind::IntermediateFile, 0);
        return;
    case cmd::FilePrintSetup:
        // Runs without the modal bracket, as the print dialog does.
        // Over the dialog that asked for it (the print selection's last page), if any.
        qt::RunPrintSetup(frame.printing().printer(), QApplication::activeModalWidget()
                                                          ? QApplication::activeModalWidget()
                                                          : &frame);
        return;
    default:
        break;
    }
    const int32_t op = CadOpOfCommand(command);
    // Tests whether there is a slot, not its value: 0 is a valid target.
    if (const std::optional<int32_t> slot = TargetSlotOfCadOp(op, commandState(frame))) {
        frame.cad().Post(op, *slot);
    }
}

} // namespace ruv
