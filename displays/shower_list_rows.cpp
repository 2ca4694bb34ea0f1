// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/shower_lists.h"

namespace trelvik {

// Holds the shower lists as ready-to-print text and reads a chosen row back into numbers. The rows
// are both display and data: choiceFromRow cuts fixed columns out of them with columns and
// converts the pieces with leadingValue. The name, peak date, right ascension and declination must
// therefore stay in the same columns in all three tables.
const std::array<const char*, MAJOR_LIST_ROWS> MAJOR_SHOWER_ROWS = {
    "  QUADRANTIDS        120 (40-200)  03-01  (01...05-01)     230,+49    2.1",
    "  APRIL LYRIDS       >15 Periodic  22-04  (16...25-04)     271,-34    2.9",
    "  e AQUARIDS          60           05-05  (19-04...28-05)  338,-01    2.7",
    "  ARIETIDS            60           07-06  (22-05...02-07)   44,+24    2.7",
    "  z-PERSEIDS          40           09-06  (20-05...05-07)   62,+23    NA",
    "  d-AQUARIDS S        20           28-07  (12-07...19-08)  339,-16    3.2",
    "  PERSEIDS           >90 Periodic  12-08  (17-07...24-08)   46,+58    2.6",
    "  a-AURIGIDS         >10 Periodic  31-08  (25-08...05-09)   84,+42    2.5",
    "  ORIONIDS            20           21-10  (02-09...07-11)   95,+16    2.9",
    "  LEONIDS            >20 Periodic  18-11  (14...21-11)     153,+22    2.5",
    "  GEMINIDS           120           14-12  (07...17-12)     112,+33    2.6",
    "  URSIDS             >12 Periodic  22-12  (17...26-12)     217,+76    3.0",
};

// The names start one column further right than in the major list. Columns 3 to 16 thus hold a
// blank and 13 characters, and "a-Monocerotids" is read as " a-Monocerotid". The peak "many" has
// no digits and is read as day 0, month 0.
const std::array<const char*, MINOR_PAGE_1_ROWS> MINOR_SHOWER_ROWS_PAGE_1 = {
    "   d-Cancrids           4          16-01  (1...24-1)       130,+20",
    "   a-Crusids            5          19-01  (6...28-1)       210,-59",
    "   Cap/Sagittari.      15          01-02  (13-01...04-02)  299,-15",
    "   Virginids            5          many   (25-01...15-04)  195,-04",
    "   a-Centaurids        >6 Periodic 07-02  (28-01...21-02)  210,-59",
    "   d-Leonids            2          25-02  (15-02...10-03)  168,+16",
    "   g-Normids            8          14-03  (25-2...22-3)    249,-51",
    "   b-Pavonids          13          07-04  (11-03...16-04)  308,-63",
    "   Sagittarids          5          20-05  (15-04...15-07)  247,-22",
    "   pi-Puppids          >0 Periodic 24-04  (15-04...28-04)  110,-45",
    "   a-Scorpids          10          03-05  (26-03...12-05)  240,-27",
    "   May Arietids        15          16-05  (04-05...06-06)  037,+18",
    "   o-Cetids            15          20-05  (05-05...02-06)  028,-04",
    "   June Lyrids          5          16-06  (11-06...21-06)  287,+35",
    "   July Pegasids        3          11-07  (07-07...13-07)  340,+15",
    "   Pisces Austri.       5          28-07  (15-07...10-08)  341,-30",
    "   a-Capricornids       4          30-07  (03-07...15-08)  307,-10",
};

// The array size is a constant kept apart from the rows. One row more than it says does not
// compile; one row less leaves a null pointer at the end, which the list would then try to print.
const std::array<const char*, MINOR_PAGE_2_ROWS> MINOR_SHOWER_ROWS_PAGE_2 = {
    "   i-Aquarid.S          2          05-08  (25-07...15-08)  334,-15",
    "   d-Aquarids N         4          09-08  (15-07...25-08)  335,-05",
    "   k-Cygnids            3          18-08  (03-08...25-08)  286,+59",
    "   i-Aquarids N         3          20-08  (11...31-08)     327,-06",
    "   d-Aurigids           6          09-09  (05-09...10-10)  060,+47",
    "   Piscids S            3          20-09  (01...30-09)     005,-01",
    "   k-Aquarids           3          21-09  (08...30-09)     339,-02",
    "   Capricornids         3          03-10  (20-09...14-10)  303,-10",
    "   s-Orionids           3          05-10  (10-09...26-10)  086,-03",
    "   Draconids           >0 Periodic 08-10  (06...10-10)     262,+54",
    "   e-Geminids           3          19-10  (14...27-10)     102,+27",
    "   Taurids S            5          06-11  (01-10...25-11)  052,+13",
    "   Taurids N            5          13-11  (01-10...25-11)  058,+22",
    "   a-Monocerotids      >5 Periodic 22-11  (15...25-11)     117,+01",
    "   x-Orionids           3          03-12  (26-11...15-12)  082,+23",
    "   Puppids/Velids      10          07-12  (01...15-12)     123,-45",
    "   Monocerotids         3          09-12  (27-11...17-12)  100,+08",
    "   s-Hydrids            2          11-12  (03...15-12)     127,+02",
    "   Coma Berenici.       5          19-12  (12-12...23-01)  175,+25",
};

namespace {

// Columns first..last of a row, 1-based; shorter rows give what they have.
std::string_view columns(std::string_view row, std::size_t first, std::size_t last) {
    // substr throws when its start lies beyond the end of the text, so a row that is too short is
    // answered with an empty view here.
    if (row.size() < first) return {};
    return row.substr(first - 1, last - first + 1);
}

}  // namespace

// Reads the number at the start of a text and stops at the first character that does not belong to
// it. Text without leading digits, such as "many" or an empty piece, gives 0 and no error. Blanks
// in front are skipped, so the right-aligned " 44" of the ARIETIDS is read as 44.
float leadingValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    float sign = 1.0f;
    // One sign is accepted, directly before the digits: "-34" gives -34, while "- 34" gives 0
    // because the blank ends the number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1.0f;
        ++i;
    }
    double value = 0.0;
    bool fraction = false;
    double scale = 1.0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Only the first point starts the fraction. A second one falls through to the digit test
        // and ends the number, so "1.2.3" gives 1.2.
        if (c == '.' && !fraction) {
            fraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (fraction) {
            // Each further digit counts a tenth of the one before: 2.75 is 2 + 7 * 0.1 + 5 * 0.01.
            scale /= 10.0;
            value += (c - '0') * scale;
        } else {
            value = value * 10.0 + (c - '0');
        }
    }
    return sign * static_cast<float>(value);
}

// The column numbers are 1-based and match the tables above. The PERSEIDS row gives day 12, month
// 8, right ascension 46 and declination 58.
ShowerListChoice choiceFromRow(std::string_view rowText) {
    ShowerListChoice choice;
    choice.peakDay = static_cast<std::int16_t>(leadingValue(columns(rowText, 36, 37)));
    choice.peakMonth = static_cast<std::int16_t>(leadingValue(columns(rowText, 39, 40)));
    // The name is not trimmed: "PERSEIDS" comes with six blanks behind it, 14 characters in all.
    choice.showerText = std::string(columns(rowText, 3, 16));
    choice.raDeg = leadingValue(columns(rowText, 60, 62));
    // Column 64 holds the sign, so it has to be part of the cut: "-01" gives -1.
    choice.deDeg = leadingValue(columns(rowText, 64, 66));
    return choice;
}

}  // namespace trelvik
