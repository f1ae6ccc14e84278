// The captions (and a few help lines) of the fields that an input page shows and the data
// report prints too: one name for each, so that a page and its report column cannot drift
// apart. A code used in one place only stays a number beside its meaning; the few that core
// needs are in core/TextCodes.h.
#pragma once

#include "core/TextCodes.h"

#include <cstdint>

namespace ruv::captioncode {

// Nodes, restraints, springs and members.
constexpr int32_t RestraintLegend = 11104;   // "Componente di spostamento:"
constexpr int32_t RestraintFree = 11105;     // "      =0 : libera"
constexpr int32_t RestraintFixed = 11106;    // "      =1 : fissa"
constexpr int32_t RestraintYielding = 11107; // "      =2 : cedevole"
constexpr int32_t NodeNumber = 12096;        // "Numero[§n]nodo"
constexpr int32_t MemberNumber = 12097;      // "Numero[§n]asta"
constexpr int32_t SpringCode = 12103;        // "Codice[§n]molla"
constexpr int32_t ComponentY = 12118;        // "Componente[§n] Y"
constexpr int32_t ComponentXX = 12120;       // "Componente[§n] XX"
constexpr int32_t SpringStiffness = 12126;   // "Rigidezza[§n]kxx[§n]([§UdM])"

// Load conditions and their loads.
constexpr int32_t Description = 12101; // "Descrizione"
constexpr int32_t ForceSign = 11141;   // "Forze verticali: positive verso il basso"
constexpr int32_t MomentSign = 11142;  // "Momenti: positivi antiorari"
constexpr int32_t LoadDirectionLegend = 11210;
constexpr int32_t LoadTypeLegend = 11220;    // + type (1..3): the type's short name
constexpr int32_t LoadModeLegend = 11230;    // + mode (1..3): the mode's short name
constexpr int32_t AccelerationRatio = 12154; // " Rapporto[§n]AY/g"
constexpr int32_t NodeForce = 12156;         // "Forza[§n]Fy ([§UdM])"
constexpr int32_t NodeMoment = 12159;        // "Momento[§n]Fxx ([§UdM])"
constexpr int32_t Settlement = 12162;        // "Spostamento[§n]sy ([§UdM])"
constexpr int32_t Rotation = 12165;          // "Rotazione[§n]sxx ([§UdM])"
constexpr int32_t Curvature = 12170;         // "Curvatura[§n]nel piano yz[§n]Xy ([§UdM])"
// LoadType (12171) and LoadDirection (12172) are in core/TextCodes.h.
constexpr int32_t LoadMode = 12173;       // "Modo"
constexpr int32_t LoadStart = 12175;      // "Ascissa[§n]z,z1,d1[§n]([§UdM])"
constexpr int32_t LoadEnd = 12176;        // "Ascissa[§n]z2,d2[§n]([§UdM])"
constexpr int32_t LoadValueStart = 12177; // "Carico[§n]q1,w1,Q,W"
constexpr int32_t LoadValueEnd = 12178;   // "Carico[§n]q2,w2"
// The partial coefficients of the loads.
constexpr int32_t PermanentCoefficients = 12611;
constexpr int32_t PermanentFavourable = 12612;
constexpr int32_t PermanentUnfavourable = 12613;
constexpr int32_t VariableCoefficients = 12614;
constexpr int32_t VariableFavourable = 12615;
constexpr int32_t VariableUnfavourable = 12616;

// The calculation settings.
constexpr int32_t AllowableStresses = 12003;      // "Metodo delle tensioni ammissibili"
constexpr int32_t LimitStates = 12004;            // "Metodo agli stati limite"
constexpr int32_t LinearAnalysis = 12005;         // "Calcolo elastico lineare"
constexpr int32_t NonLinearAnalysis = 12006;      // "Calcolo elastico non lineare"
constexpr int32_t CombineBySpan = 12007;          // "Combina i carichi per campata"
constexpr int32_t UserCombinations = 12008;       // "Combinazioni assegnate dall'utente"
constexpr int32_t GuardMoments = 12009;           // "Momenti limite di campata"
constexpr int32_t SupportMomentReduction = 12010; // "Riduzione momenti di continuità"
constexpr int32_t SupportSmoothing = 12011;       // "Raccorda sollecitazioni di continuità"
constexpr int32_t ShearMomentShift = 12012;       // "Traslazione momenti per effetto taglio"
constexpr int32_t BeamUnitWeight = 60020;         // "ps = [§V] [§UdM], peso specifico trave"
constexpr int32_t UniformPermanent = 60023;       // " p = [§V] [§UdM], carico permanente"
constexpr int32_t UniformVariable = 60024;        // " q = [§V] [§UdM], carico variabile"
constexpr int32_t BeamEndLeft = 60069;            // "Bst = [§V] [§UdM], bordo sinistro trave"
constexpr int32_t BeamEndRight = 60070;           // "Bdt = [§V] [§UdM], bordo destro trave"

// The materials.
constexpr int32_t MaterialSafetyFactor = 17384; // "cs  = [§V] [§UdM], coefficiente di ..."

// The sections.
constexpr int32_t SectionName = 60050;        // "Nome: [§V]"
constexpr int32_t SectionDescription = 60051; // "Descrizione: [§V]"
constexpr int32_t NameHelp = 17019; // "Nome: codice alfanumerico senza spazi iniziali e finali"
constexpr int32_t RectangularSection = 16509; // "Sez. rettangolare simm. asse y"
constexpr int32_t TSection = 16513;           // "Sezione a T"
constexpr int32_t InvertedTSection = 16515;   // "Sezione a T rovescio"
constexpr int32_t LSection = 16517;           // "Sezione a L"
constexpr int32_t InvertedLSection = 16519;   // "Sezione a L rovescia"
constexpr int32_t OriginX = 18211;            // "Xo  =[§V] [§UdM], ascissa origine relativa"
constexpr int32_t OriginY = 18212;            // "Yo  =[§V] [§UdM], ordinata origine relativa"
constexpr int32_t SectionWidth = 18213;       // "B   =[§V] [§UdM], larghezza sezione"
constexpr int32_t SectionHeight = 18214;      // "H   =[§V] [§UdM], altezza sezione"
constexpr int32_t WebWidth = 18215;           // "Ban =[§V] [§UdM], larghezza anima"
constexpr int32_t FlangeHeight = 18219;       // "Hal =[§V] [§UdM], altezza ala"
// The areas of the section at a station, on its page and in its drawing.
constexpr int32_t ConcreteArea = 11624; // "Ac   = [§V] [§UdM], area sezione"
constexpr int32_t SteelArea = 11625;    // "As   = [§V] [§UdM], area armature"

// The bars.
constexpr int32_t StructuralBar = 12230;    // "Armatura[§n]strutturale"
constexpr int32_t BarType = 12231;          // "Tipo[§n]armatura"
constexpr int32_t BarCount = 12232;         // "Numero[§n]barre"
constexpr int32_t BarDiameter = 12233;      // "Diametro[§n]barra (mm)"
constexpr int32_t BarLabel = 12234;         // "Etichetta"
constexpr int32_t BarSpanY = 12236;         // "Campata rif.[§n]posizione Y"
constexpr int32_t BarSpanZ = 12237;         // "Campata rif.[§n]posizione Z"
constexpr int32_t BarOriginY = 12238;       // "Origine[§n]Y"
constexpr int32_t BarOriginZ = 12239;       // "Origine[§n]Z"
constexpr int32_t BarShapeOrigin = 12240;   // "Origine[§n]sagoma"
constexpr int32_t BarDistanceY = 12241;     // "Distanza Y[§n]([§UdM])"
constexpr int32_t BarDistanceZ = 12242;     // "Distanza Z[§n]([§UdM])"
constexpr int32_t UnanchoredLength = 12245; // "Lunghezza[§n]non ancorata[§n]([§UdM])"
constexpr int32_t AnchorageLength = 12246;  // "Lunghezza[§n]ancoraggio[§n]([§UdM])"
constexpr int32_t BarDimension = 12251;     // + d: "D1 ([§UdM])" for d = 0
constexpr int32_t BarAbscissa = 12261;      // + k: "X1([§UdM])" for k = 0

// The stirrups.
constexpr int32_t StirrupType = 12431;       // "Tipo[§n]staffa"
constexpr int32_t StructuralStirrup = 12432; // "Staffa[§n]strutturale"
constexpr int32_t StirrupDiameter = 12433;   // "Diametro[§n]staffa (mm)"
constexpr int32_t StirrupLabel = 12434;      // "Etichetta"
constexpr int32_t StirrupSpanXY = 12435;     // "Campata rif.[§n]posizione XY"
constexpr int32_t StirrupSpanZ = 12436;      // "Campata rif.[§n]posizione Z"
constexpr int32_t StirrupPositionXY = 12437; // "Posizione[§n]XY"
constexpr int32_t StirrupOriginZ = 12438;    // "Origine[§n]Z"
constexpr int32_t ZoningOrigin = 12439;      // "Origine[§n]campitura"
constexpr int32_t StirrupX = 12440;          // "X[§n]([§UdM])"
constexpr int32_t StirrupY = 12441;          // "Y[§n]([§UdM])"
constexpr int32_t StirrupDistanceZ = 12442;  // "Distanza Z[§n]([§UdM])"
constexpr int32_t StirrupDimension = 12443;  // + d: "D1([§UdM])" for d = 0
constexpr int32_t ZoneLength = 12451;        // + z: "Lunghezza[§n]campo 1[§n]([§UdM])" for z = 0
constexpr int32_t ZoneSpacing = 12456;       // + z: "Passo staffe[§n]campo 1[§n]([§UdM])"

// The result and check tables of the report.
constexpr int32_t AssociationNumber = 12182; // "Num.[§n]ass."
constexpr int32_t Abscissa = 12188;          // "Ascissa[§n]z([§UdM])"

// The title block.
constexpr int32_t Project = 12701;      // "Progetto: [§V]"
constexpr int32_t Title = 12702;        // "Titolo  : [§V]"
constexpr int32_t JobNumber = 12703;    // "Commessa : [§V]", then sheet, date, drawn by
constexpr int32_t DrawingScale = 12707; // "Scala   1: [§V]  (impostazione scala disegno)"

} // namespace ruv::captioncode
