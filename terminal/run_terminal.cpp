// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/run_terminal.h"

#include "platform/pc/pc.h"
#include "terminal/operating_terminal.h"
#include "terminal/starting_parameters.h"
#include "ui/console.h"

namespace trelvik {

// keyer_ and listener_ are taken from loops_, so the class must declare loops_ before them:
// members are initialised in declaration order, not in this list's order.
OperatingTerminal::OperatingTerminal(TerminalContext& context)
    : context_(context),
      console_(context.console),
      pc_(context.console.pc()),
      station_(context.station),
      records_(context.terminal),
      state_(context.terminal.state),
      run_(context.terminal.run),
      propagation_(context.propagation),
      errors_(context.errors),
      loops_(context.console, context.station, context.terminal, *this),
      keyer_(loops_.keyer()),
      listener_(loops_.listener()) {}

[[noreturn]] void runTerminal(TerminalContext& context) {
    Pc& pc = context.console.pc();
    try {
        runStartingParameters(context);
        OperatingTerminal terminal(context);
        terminal.run();
    } catch (...) {
        // EndOfRun and RestartProgram pass through here too, not only failures. The terminal is
        // already destroyed by then, so the key is lifted through pc, bound before the try.
        pc.forceKeyUp();
        pc.setInElementChain(false);
        throw;
    }
}

}  // namespace trelvik
