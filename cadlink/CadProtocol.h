// What passes between this program and the CAD program besides the exchange's block list: the
// operation and notification codes, the records put into the exchange, and the fixed names
// and numbers of the launch. Both programs include it, so every layout here is a wire format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

// The one message number of the link on the channel; wparam carries the code, lparam the
// window slot (1-15, 0 for all windows or none) or the notification's argument.
constexpr uint32_t CadLinkMessage = 0x58544344;

// Window slots of the CAD program, and the size of the exchange made for each run.
constexpr int32_t CadWindowCount = 15;
constexpr int32_t CadExchangeSize = 16000;
// The start-up record travels under this block id.
constexpr int32_t CadStartupBlockId = -1;

// Sends wait this long (about 5.5 hours); the close waits 20 seconds.
constexpr int CadSendTimeoutMs = 20000000;
constexpr int CadCloseTimeoutMs = 20000;

enum class CadOp : int32_t {
    Redraw = 2,
    Place = 3,
    Close = 4,
    ModalOn = 6,
    ModalOff = 7,
    BusyOn = 8,
    BusyOff = 9,
    Host = 10,
    StylesLoading = 11,
    LoadDrawing = 20,
    LoadBeamDrawing = 21,
    PageView = 22,
    Activate = 30,
    Deactivate = 31,
    ColourStyles = 100,
    LineStyles = 101,
    TextStyles = 102,
    HatchStyles = 103,
    PointStyles = 104,
    DimensionStyles = 105,
    SaveData = 201,
    LoadData = 202,
    ExportPage = 203,
    ReportView = 204,
    SetView = 205,
    ReportPageView = 206,
    PanDynamic = 300,
    ZoomDynamic = 301,
    ZoomWindow = 302,
    ZoomIn = 303,
    ZoomOut = 304,
    ZoomPrevious = 305,
    ZoomScale = 306,
    ZoomExtents = 307,
    ZoomAll = 308,
    MoveObjects = 309,
    RotateObjects = 310,
    ScaleObjects = 311,
    BeforePrintPage = 400, // + the page flag k > 0
};

enum class CadNotification : int32_t {
    MainWindow = 1001,      // lparam: the CAD program's main window
    Nothing = 1002,         // ignored
    StartupDocument = 1003, // lparam 0: the start-up document could not be opened
    RightClick = 1004,      // lparam: slot; block 1004: the screen point, 2 x int32
    Clicked = 1005,         // lparam: slot clicked or activated
    ModalEntered = 1006,
    ModalLeft = 1007,
    FocusBack = 1008,
};

#pragma pack(push, 1)
struct CadRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct CadPoint {
    int32_t x;
    int32_t y;
};

// Put under block -1 before the CAD program starts.
struct CadStartupRecord {
    CadRect frameRect;      // the main frame's window rectangle, screen coordinates
    char documentPath[261]; // start-up document copy, Windows-1252, zero-terminated; may be ""
    int32_t frameWindow;    // the main frame's window
    int32_t windowCount;    // graphic windows, CadWindowCount
};

// Block 203: the CAD program writes the window's page as a picture file and answers in place.
struct CadPageExportRecord {
    // Bit 0: the answer carries the window's view triplet. Bit 1, in an answer without it:
    // view[2] is the scale the page was drawn at (paper length per drawing length).
    int32_t flags;
    double view[3];          // two view coordinates and the view scale
    CadRect pageMillimetres; // 0.01 mm
    CadRect pagePixels;      // printer pixels
    char pictureFile[261];
    char driverName[32];
    char deviceName[32];
    char portName[32];
    unsigned char deviceMode[156];
};

// Blocks 204-206: a view triplet.
struct CadViewTriplet {
    double x;
    double y;
    double scale;
};

// Block 22: enter or leave the page view of a window.
struct CadPageViewRecord {
    int32_t mode;     // 1 set the page view, 0 back to the screen view
    int32_t pageFlag; // 1 when the page's graphic kind lies in 100-199
    CadRect pageMillimetres;
    CadViewTriplet view;
};
#pragma pack(pop)

static_assert(sizeof(CadRect) == 16);
static_assert(sizeof(CadPoint) == 8);
static_assert(sizeof(CadStartupRecord) == 285);
static_assert(offsetof(CadStartupRecord, frameRect) == 0);
static_assert(offsetof(CadStartupRecord, documentPath) == 16);
static_assert(offsetof(CadStartupRecord, frameWindow) == 277);
static_assert(offsetof(CadStartupRecord, windowCount) == 281);
static_assert(sizeof(CadPageExportRecord) == 573);
static_assert(offsetof(CadPageExportRecord, flags) == 0);
static_assert(offsetof(CadPageExportRecord, view) == 4);
static_assert(offsetof(CadPageExportRecord, pageMillimetres) == 28);
static_assert(offsetof(CadPageExportRecord, pagePixels) == 44);
static_assert(offsetof(CadPageExportRecord, pictureFile) == 60);
static_assert(offsetof(CadPageExportRecord, driverName) == 321);
static_assert(offsetof(CadPageExportRecord, deviceName) == 353);
static_assert(offsetof(CadPageExportRecord, portName) == 385);
static_assert(offsetof(CadPageExportRecord, deviceMode) == 417);
static_assert(sizeof(CadViewTriplet) == 24);
static_assert(sizeof(CadPageViewRecord) == 48);
static_assert(offsetof(CadPageViewRecord, pageMillimetres) == 8);
static_assert(offsetof(CadPageViewRecord, view) == 24);

} // namespace ruv
