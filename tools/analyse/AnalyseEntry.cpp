// ruv_analyse: see AnalyseMain.cpp.
#include "tools/analyse/AnalyseRun.h"

int main(int argc, char** argv) {
    return ruv::tool::run(argc, argv);
}
