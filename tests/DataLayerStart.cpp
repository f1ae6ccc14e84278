// Every test program starts the data layer as the programs do, before its first test.
#include "analysis/DataLayerStart.h"

namespace {
const bool started = (ruv::StartDataLayer(), true);
} // namespace
