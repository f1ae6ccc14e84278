// The units of the start-up units file that the program ships in its installation folder:
// kilonewtons and metres as base units, stresses and moduli in N/mm², section sizes in cm,
// areas in cm², displacements in mm, each with the decimals its report fields need.
#pragma once

#include <cstdint>

namespace ruv::units {

// The unit records of the interface region made the shipped ones.
void ApplyShippedUnits();

// Writes the units file of the records as they are to path (UTF-8); false when it could not.
bool WriteUnitsFile(const char* path);

} // namespace ruv::units
