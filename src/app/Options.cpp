/*
 * Binds each command-line option to a field of one record, lets CLI11 parse and range-check them,
 * then checks by hand what single bindings cannot express: options that exclude each other and the
 * two-part window size. An option that is not given leaves its field at the record's default. The
 * caller gets either a complete record, with exitCode left untouched, or nothing, with exitCode
 * set.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App cli{"Line Legion: draw lines, send soldiers, topple the enemy leader."};
    cli.add_option("--data-dir", o.dataDir, "Folder for the saved progress (created when missing)");
    cli.add_option("--log", o.logFile, "Also write the debug log to this file");
    cli.add_flag("--headless", o.headless, "Run without a window and without sound");
    cli.add_option("--scene", o.scene, "Start in this scene instead of the first one");
    // Parsed into a plain local first and copied to the optional field only if the option was
    // counted. That keeps --run-for 0, which ends the run at once, apart from no --run-for at all,
    // which sets no limit of its own. The seed works the same way.
    float runFor = 0.0f;
    auto* runForOpt = cli.add_option("--run-for", runFor, "Quit after this many seconds (unscaled: pausing does not stop the count)")
                          ->check(CLI::NonNegativeNumber);
    std::uint64_t seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--lang", o.lang, "Language instead of the system's")->check(CLI::IsMember({"zh", "en"}));
    cli.add_flag("--demo", o.demo, "Headless demo: report what was loaded and play a few seconds");
    cli.add_option("--screenshot", o.screenshot,
                   "Write the frame at --at seconds to this PNG, then quit");
    cli.add_option("--at", o.screenshotAt, "Seconds since the start (unscaled) of the --screenshot frame (default 0)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--write-icon", o.writeIcon,
                   "Write the game's icon (256 x 256 PNG) to this file, then quit");
    cli.add_flag("--stats", o.stats, "Print per-frame figures (draw calls, triangles, objects) on exit");
    cli.add_option("--script", o.script, "Replay the timed pointer actions of this file (see the README)");
    cli.add_flag("--simulate", o.simulate,
                 "Play battles headless with an automatic player and print the results");
    cli.add_option("--stage", o.simStage, "Simulator: stage number to play (from 1)")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--queue", o.simQueue, "Simulator: battle queue as type ids, e.g. 2,1");
    cli.add_option("--battles", o.simBattles, "Simulator: how many battles")->check(CLI::Range(1, 100000));
    cli.add_option("--limit-lvl", o.simLimitLvL, "Simulator: energy-limit upgrade level")
        ->check(CLI::Range(1, 10));
    cli.add_option("--rate-lvl", o.simRateLvL, "Simulator: energy-refill upgrade level")
        ->check(CLI::Range(1, 10));
    std::string window;
    cli.add_option("--window", window, "Window size as WIDTHxHEIGHT (default 450x800)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as well, since CLI11 throws for it; exit() prints the help or the
        // error text and returns the matching code, 0 for help.
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    if (!o.script.empty() && (o.simulate || o.demo)) {
        std::fprintf(stderr, "--script plays the game itself: it cannot go with --simulate or --demo\n");
        exitCode = 2;
        return std::nullopt;
    }
    if (runForOpt->count()) o.runFor = runFor;
    if (seedOpt->count()) o.seed = seed;
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // All three parts must be read: 450x800 gives 450, 'x' and 800, while 450x yields only two
        // and is refused. Each side must lie between 64 and 8192, both included.
        if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--window: expected WIDTHxHEIGHT, for example 450x800\n");
            exitCode = 2;
            return std::nullopt;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    return o;
}

} // namespace app
