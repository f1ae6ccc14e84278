// The analysis tool's whole run, callable in-process by the tests that run many documents.
#pragma once

namespace ruv::tool {

// The run of ruv_analyse with its command-line arguments; the exit status.
int run(int argc, char** argv);

} // namespace ruv::tool
