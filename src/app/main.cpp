// line-legion: parses the command line and runs the game.
#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::parseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    return app::run(*options);
}
