// Entry of the stand-in CAD program: started by the main program with the channel as its
// descriptor 3 and the command line "-XXX=<exchange> <size>".
#include "lineo/LineoProgram.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    lineo::LineoProgram program;
    if (const int code = program.start(arguments); code != 0) {
        return code;
    }
    return QApplication::exec();
}
