// Every test program starts the layers its folder stands on, as the programs start the whole
// data layer, before its first test. The start and its header are given by the build.
#include RUV_TEST_START_HEADER

namespace {
const bool started = (ruv::RUV_TEST_START(), true);
} // namespace
