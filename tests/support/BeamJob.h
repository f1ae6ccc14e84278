// The job builders of jobs/ as the tests name them: in the tests' own namespace.
#pragma once

#include "jobs/BeamJob.h"

namespace ruv::test {
using namespace ruv::jobs;
} // namespace ruv::test
