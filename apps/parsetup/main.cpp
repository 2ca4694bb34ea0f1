// SPDX-License-Identifier: GPL-3.0-or-later
// parsetup: the setup program that writes the station parameter file SETUP.PAR in the
// current folder.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "parsetup/parsetup_program.h"
#include "platform/files/replacement_file.h"
#include "platform/frontend/select/front_end_choice.h"
#include "platform/pc/options.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/program_version.h"

int main(int argc, char** argv) {
    using namespace trelvik;
    PlatformOptions options;
    std::string error;
    if (!parsePlatformOptions(argc, argv, options, error)) {
        std::cerr << "parsetup: " << error << "\n" << platformOptionsHelp("parsetup");
        return 2;
    }
    if (!options.makeStation.empty()) {
        std::cerr << "parsetup: --make-station is an option of trelvik\n";
        return 2;
    }
    if (options.help) {
        std::cout << platformOptionsHelp("parsetup");
        return 0;
    }
    if (options.version) {
        std::cout << versionText("parsetup");
        return 0;
    }
    FrontEndChoice choice = makeFrontEnd(options);
    if (!choice.frontEnd || !choice.clock) {
        std::cerr << "parsetup: " << choice.error << "\n";
        return 2;
    }
    // What a save killed half-way left in the station folder.
    removeStaleTemporaryFiles(".");
    int exitCode = 0;
    std::string failure;
    {
        Pc pc(*choice.clock, *choice.frontEnd, options);
        try {
            runSetupProgram(pc);
        } catch (const SetupNotSaved&) {
            exitCode = 1;
            failure = "the parameter file was not saved";
        } catch (const EndAtOnce&) {
            exitCode = 1;
            failure = "UNRECOVERABLE ERROR!";
        } catch (const ProgramExit&) {
        } catch (const std::exception& e) {
            exitCode = 1;
            failure = e.what();
        }
        pc.forceKeyUp();
        choice.frontEnd->finish(pc.screen);
    }
    // The window or terminal is gone now; the reason stays readable on the console.
    if (!failure.empty()) std::cerr << "parsetup: " << failure << "\n";
    return exitCode;
}
