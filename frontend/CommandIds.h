// Command ids of the main program's menus, toolbar and accelerators. Ids 10000-19999 are the
// procedural menus' commands; each is also the string-table id of its status-line text.
#pragma once

#include <cstdint>

namespace ruv::cmd {

// Fixes the numbers by which commands are told apart, as compile-time constants without any state.
// Most stand alone; the procedural commands and the recent files are ranges given by their first
// and last id, and both ends belong to the range. Values must stay distinct over the whole list,
// which is grouped by purpose and not sorted by number.
constexpr int32_t ProceduralFirst = 10000;
constexpr int32_t ProceduralLast = 19999;

constexpr int32_t FileNew = 57600;
constexpr int32_t FileOpen = 57601;
constexpr int32_t FileSave = 57603;
constexpr int32_t FileSaveAs = 57604;
constexpr int32_t FilePageSetup = 57605;
constexpr int32_t FilePrintSetup = 57606;
constexpr int32_t FilePrint = 57607;
constexpr int32_t FilePrintDirect = 57608;
constexpr int32_t FilePrintPreview = 57609;
// The range holds sixteen ids, 57631 - 57616 + 1, and no other id named here falls inside it.
// Widening it by three would reach EditCopy at 57634.
constexpr int32_t FileRecentFirst = 57616;
constexpr int32_t FileRecentLast = 57631;
constexpr int32_t EditCopy = 57634;
constexpr int32_t EditCut = 57635;
constexpr int32_t EditPaste = 57637;
constexpr int32_t EditUndo = 57643;
constexpr int32_t AppAbout = 57664;
constexpr int32_t AppExit = 57665;
constexpr int32_t NextPane = 57680;
constexpr int32_t PreviousPane = 57681;
constexpr int32_t ViewToolBar = 59392;
constexpr int32_t ViewStatusBar = 59393;
constexpr int32_t PreviewPrint = 58116;

// The ids from 21138 on lie above ProceduralLast, so a test for the procedural range does not
// catch them.
constexpr int32_t InputPlaceholder = 21138;
constexpr int32_t AnalysisPlaceholder = 21139;
constexpr int32_t ExportFds = 21181;
constexpr int32_t ExportGif = 21187;
constexpr int32_t LoadUnits = 21160;
constexpr int32_t SaveUnits = 21161;
constexpr int32_t LoadStyles = 21182;
constexpr int32_t SaveStyles = 21183;
// The commands of the drawing views (zoom, pan, edit, styles).
constexpr int32_t ZoomIn = 21141;
constexpr int32_t ZoomOut = 21142;
constexpr int32_t ZoomWindow = 21143;
constexpr int32_t ZoomAll = 21144;
constexpr int32_t ZoomPrevious = 21145;
constexpr int32_t ZoomScale = 21146;
constexpr int32_t ZoomExtents = 21147;
constexpr int32_t ZoomDynamic = 21148;
constexpr int32_t MoveObjects = 21149;
constexpr int32_t ColourStyles = 21150;
constexpr int32_t LineStyles = 21151;
constexpr int32_t TextStyles = 21152;
constexpr int32_t PointStyles = 21153;
constexpr int32_t HatchStyles = 21154;
constexpr int32_t RotateObjects = 21155;
constexpr int32_t ScaleObjects = 21156;
constexpr int32_t PanDynamic = 21159;
constexpr int32_t DimensionStyles = 21180;
// A command id, not to be mixed up with cadop::Redraw, which is 2 and is an operation sent to the
// CAD program.
constexpr int32_t Redraw = 21158;
constexpr int32_t DrawingOptions = 21157; // no handler: stays disabled
constexpr int32_t ExportCad = 21184;
constexpr int32_t StartCad = 21185;
constexpr int32_t ExportDrawing = 21186;

} // namespace ruv::cmd
