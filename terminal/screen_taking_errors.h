// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's error handler as the operating terminal passes it on: a message the handler
// shows and goes on from has taken the whole screen, which the terminal then draws again.

#include "platform/pc/run_time_error.h"

namespace trelvik {

class ScreenTakingErrors : public ErrorHandler {
  public:
    explicit ScreenTakingErrors(ErrorHandler& handler) : handler_(handler) {}
    void handleRunTimeError(int errorNumber) override {
        handler_.missingFileKind = missingFileKind;
        screenTaken = true;
        handler_.handleRunTimeError(errorNumber);
    }
    bool screenTaken = false;

  private:
    ErrorHandler& handler_;
};

}  // namespace trelvik
