// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's one run-time error handler: clears the screen, tells the operator what went
// wrong in his terms and either returns (the caller goes on after the failed step) or ends the
// program at once by throwing EndAtOnce.

#include <filesystem>
#include <string>

#include "platform/pc/run_time_error.h"

namespace trelvik {

class Console;

class RunTimeErrorHandler : public ErrorHandler {
  public:
    // The working directory at this moment is taken as the station folder, where a data-file
    // reader that failed inside a data subdirectory is brought back to.
    explicit RunTimeErrorHandler(Console& console);

    void handleRunTimeError(int errorNumber) override;

    // The last line of the measured-data screen: where updates of the data files come from.
    std::string updateContactLine =
        "      Ask your national MS coordinator for the current data files.";

  private:
    void missingFileScreen(int errorNumber);
    void waitForKey();
    void backToStationFolder();
    void lines(std::initializer_list<const char*> texts);

    Console& console_;
    std::filesystem::path stationFolder_;
};

}  // namespace trelvik
