/*
 * Hands the arguments, without the program name, to RunCli under a Qt application object.
 */
#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tallyfox::RunCli(args, std::cout, std::cerr);
}
