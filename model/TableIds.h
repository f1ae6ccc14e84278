// The ids of the job's tables and pages, which are also the caption ids of their pages (the
// texts of these codes): the one list for the checks of the analysis, the pages, the input
// entry and the menus. An item of the input menu opens the page of its own id.
#pragma once

#include <cstdint>

namespace ruv::tableid {

constexpr int32_t Nodes = 10000;            // "COORDINATE DEI NODI"
constexpr int32_t Restraints = 10002;       // "VINCOLI DEI NODI"
constexpr int32_t Springs = 10003;          // "SUPPORTI ELASTICI", the menu of the springs
constexpr int32_t SpringIncidences = 10004; // "INCIDENZE SUPPORTI ELASTICI"
constexpr int32_t SpringConstants = 10005;  // "GRANDEZZE SUPPORTI ELASTICI: ..."
constexpr int32_t Members = 10007;          // "ASTE", the menu of the members
constexpr int32_t MemberIncidences = 10008; // "INCIDENZE ASTE"
constexpr int32_t MemberProperties = 10009; // "GRANDEZZE ASTE: ..."
constexpr int32_t SectionsWithBars = 10010; // "GRANDEZZE ASTE: Sezioni trave con armatura"
constexpr int32_t CalcSettings = 10011;     // "IMPOSTA CALCOLO TRAVE", also the wizard's caption
constexpr int32_t LoadConditions = 10016;   // "CONDIZIONI DI CARICO SEPARATE"
constexpr int32_t Loads = 10017;            // "CARICHI", the menu of the load conditions
constexpr int32_t UniformLoads = 10018;     // "CARICHI UNIFORMEMENTE DISTRIBUITI"
constexpr int32_t AccelerationRatios = 10019;
constexpr int32_t NodeLoads = 10020;
constexpr int32_t MemberLoads = 10021;
constexpr int32_t Settlements = 10022;
constexpr int32_t SpringDistortions = 10023;
constexpr int32_t MemberDistortions = 10024;
constexpr int32_t PartialCoefficients = 10025;
constexpr int32_t PermanentAssociations = 10028;
constexpr int32_t VariableAssociations = 10029;
constexpr int32_t Stirrups = 10048;       // "STAFFE TRAVE"
constexpr int32_t Concrete = 10063;       // "MATERIALE CALCESTRUZZO"
constexpr int32_t Steel = 10065;          // "MATERIALE ACCIAIO"
constexpr int32_t MaterialLaws = 10068;   // "TIPO LEGAME TENSIONI-DEFORMAZIONI ..."
constexpr int32_t Options = 10071;        // the menu of the options
constexpr int32_t PrintStations = 10072;  // "ASTE: SEZIONI DI STAMPA RISULTATI"
constexpr int32_t DiagramScales = 10073;  // "COEFFICIENTI AMPLIFICAZIONE/RIDUZIONE"
constexpr int32_t StirrupDrawing = 10074; // "MODALITA' DISEGNO STAFFE"
constexpr int32_t PagedDrawing = 10075;   // "MODALITA' DISEGNO"
constexpr int32_t Bars = 10101;           // "ARMATURE TRAVE", the menu of the bars
constexpr int32_t BarData = 10102;        // "ARMATURE TRAVE", the page of the bars
constexpr int32_t BarPositions = 10103;
constexpr int32_t BeamType = 10120;        // "TIPO TRAVE"
constexpr int32_t TitleTexts = 10201;      // "TESTO CARTIGLIO "
constexpr int32_t TitleBlock = 10202;      // "CARTIGLIO"
constexpr int32_t SheetLayout = 10203;     // "IPOSTAZIONE DISEGNO TRAVE"
constexpr int32_t ConcreteClasses = 10231; // "CLASSE DI RESISTENZA CALCESTRUZZO"
constexpr int32_t SteelClasses = 10232;    // "CLASSE DI RESISTENZA ACCIAIO PER ARMATURE"
constexpr int32_t BeamGeometry = 10400;    // "GEOMETRIA TRAVE"
constexpr int32_t Materials = 10402;       // "GRANDEZZE MATERIALI"
constexpr int32_t DocumentName = 17511;    // "NOME DOCUMENTO"
constexpr int32_t PrintSelection = 17514;  // "SELEZIONE PER LA STAMPA"

// The pages of the beam geometry wizard (BeamGeometry is its command).
constexpr int32_t Spans = 10045;         // "CAMPATE TRAVE"
constexpr int32_t Supports = 10046;      // "APPOGGI TRAVE"
constexpr int32_t BeamEnds = 10067;      // "BORDI ESTREMI TRAVE"
constexpr int32_t HoleGeometry = 10121;  // "DATI GEOMETRICI AGGIUNTIVI PER TRAVI"
constexpr int32_t JoistGeometry = 10122; // "DATI GEOMETRICI AGGIUNTIVI PER TRAVETTI"

// The pages of the bar wizard (Bars is its table).
constexpr int32_t BarType = 10104;         // "TIPO ARMATURA"
constexpr int32_t BarDimensions = 10105;   // "DIMENSIONI ARMATURA"
constexpr int32_t BarSegmentCodes = 10106; // "CODICI SEGMENTI ARMATURA"
constexpr int32_t BarPlacement = 10107;    // "POSIZIONE ARMATURA"
constexpr int32_t BarAnchorage = 10108;    // "ANCORAGGIO ARMATURA"
constexpr int32_t BarTransverse = 10110;   // "POSIZIONE TRASVERSALE ARMATURA"
constexpr int32_t BarDrawingCodes = 10112; // "CODICI DISEGNO ARMATURE"

// The pages of the stirrup wizard (Stirrups is its table).
constexpr int32_t StirrupType = 10131;         // "TIPO STAFFA"
constexpr int32_t StirrupDimensions = 10132;   // "DIMENSIONI STAFFA"
constexpr int32_t StirrupPlacement = 10133;    // "POSIZIONE STAFFE"
constexpr int32_t StirrupZones = 10134;        // "CAMPITURA STAFFE"
constexpr int32_t StirrupDrawingCodes = 10142; // "CODICI DISEGNO STAFFE"

} // namespace ruv::tableid
