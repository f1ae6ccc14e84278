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

} // namespace ruv
