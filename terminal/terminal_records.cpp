/*
 * Builds a fresh set of terminal records, seeding only the machine class and the sequencer
 * setting; the rest keeps its defaults.
 */
#include "terminal/terminal_records.h"

#include "setup/station_parameters.h"

namespace trelvik {

TerminalRecords makeTerminalRecords(const StationParameters& station, int machineModelByte) {
    TerminalRecords records;
    records.machineClass = machineClassForModelByte(machineModelByte);
    records.run.autoSequencer = station.autoSequencer;
    return records;
}

}  // namespace trelvik
