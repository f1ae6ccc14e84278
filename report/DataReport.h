// The data report: every input of the job as text, by the sections of the print selection.
#pragma once

#include <cstdint>

namespace ruv {

// With argument 1 every section; with 0 the sections whose PrintSelection word is set.
void WriteDataReport(int32_t argument);

void WriteDaCartTC();
void WriteDaMAT();
void WriteDaCampate();
void WriteDaAppoggi();
void WriteDaSezioni();
void WriteDaARM();
void WriteDaCodARM();
void WriteDaSTA();
void WriteDaCodSTA();
void WriteDaCN();
void WriteDaVN();
void WriteDaGE2L();
void WriteDaDCCS();
void WriteDaCACP();
void WriteDaCACV();
void WriteDaRA(int32_t condition);
void WriteDaQN(int32_t condition);
void WriteDaQ(int32_t condition);
void WriteDaQAN(int32_t condition);
void WriteDaQA0(int32_t condition);
void WriteDaQA2(int32_t condition);

// Texts of the data report that the input pages show too.
namespace datatext {
constexpr int32_t BeamUnitWeight = 60020;     // "ps = [§V] [§UdM], peso specifico trave"
constexpr int32_t UniformPermanent = 60023;   // " p = [§V] [§UdM], carico permanente"
constexpr int32_t UniformVariable = 60024;    // " q = [§V] [§UdM], carico variabile"
constexpr int32_t SectionName = 60050;        // "Nome: [§V]"
constexpr int32_t SectionDescription = 60051; // "Descrizione: [§V]"
constexpr int32_t BeamEndLeft = 60069;        // "Bst = [§V] [§UdM], bordo sinistro trave"
constexpr int32_t BeamEndRight = 60070;       // "Bdt = [§V] [§UdM], bordo destro trave"
} // namespace datatext

} // namespace ruv
