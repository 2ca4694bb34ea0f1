// flagclear: sets the low-memory flag byte to 0 and ends. Arguments are not read, nothing is
// printed, and the exit code is 0 whatever happened.

#include "apps/flagclear/flag_clear.h"

int main() {
    trelvik::clearMemoryFlag();
    return 0;
}
