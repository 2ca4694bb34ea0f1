// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/display/font.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/display/font_fallback.h"
#include "platform/display/render.h"
#include "platform/display/utf8.h"

namespace trelvik {

namespace {

// Builds the fonts for drawing text from the console's PSF files. loadConsoleFont() reads the
// whole file through zlib, has parsePsf() check it and list which glyph stands for which Unicode
// character, then fills a table ordered by code page 437 byte, with fallback glyphs where the file
// has nothing to show. consoleFont() keeps one loaded font for each of the two heights. Trouble
// with a file on the way ends in an exception from fontError().
constexpr const char* FONT_DIRECTORY = "/usr/share/consolefonts/";
// As little32() reads it: the file itself begins with the bytes 72 B5 4A 86.
constexpr std::uint32_t PSF2_MAGIC = 0x864ab572;

// Returns the exception instead of throwing it, so the throw stands visibly at the place that
// gives up.
std::runtime_error fontError(const std::string& path, const std::string& why) {
    return std::runtime_error("console font " + path + " " + why +
                              " (install the Debian package console-setup-linux)");
}

std::vector<unsigned char> readFontFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) throw fontError(path, "cannot be opened");
    std::vector<unsigned char> data;
    unsigned char buffer[16384];
    int got = 0;
    // gzread() passes a file that is not compressed through unchanged. It gives 0 at the end and a
    // negative number on an error, which is why got outlives the loop.
    while ((got = gzread(file, buffer, sizeof buffer)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    const bool failed = got < 0;
    gzclose(file);
    if (failed) throw fontError(path, "cannot be read");
    return data;
}

// The caller makes sure that four bytes exist at the offset. The top byte is widened first, since
// 0x80 or more shifted by 24 does not fit a signed int.
std::uint32_t little32(const std::vector<unsigned char>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Where things lie in the file: glyph i starts at glyphOffset + i * bytesPerGlyph, and each of its
// rows takes rowBytes.
struct PsfFile {
    int glyphCount = 0;
    int bytesPerGlyph = 0;
    int height = 0;
    int rowBytes = 1;
    std::size_t glyphOffset = 0;
    std::map<char32_t, int> glyphOf;  // Unicode to glyph index (single characters only)
};

PsfFile parsePsf(const std::string& path, const std::vector<unsigned char>& d) {
    PsfFile f;
    std::size_t tableOffset = 0;
    bool hasTable = false;
    bool psf2 = false;
    // PSF1 has a four-byte header and glyphs 8 pixels wide, so one byte is one row and the glyph's
    // size in bytes is also its height.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        f.glyphCount = (d[2] & 1) ? 512 : 256;
        f.bytesPerGlyph = d[3];
        f.height = d[3];
        f.glyphOffset = 4;
        hasTable = (d[2] & 2) != 0;
    } else if (d.size() >= 32 && little32(d, 0) == PSF2_MAGIC) {
        psf2 = true;
        f.glyphOffset = little32(d, 8);
        hasTable = (little32(d, 12) & 1) != 0;
        f.glyphCount = static_cast<int>(little32(d, 16));
        f.bytesPerGlyph = static_cast<int>(little32(d, 20));
        f.height = static_cast<int>(little32(d, 24));
        // Rows are padded to whole bytes: width 8 gives 1, width 9 gives 2.
        f.rowBytes = static_cast<int>((little32(d, 28) + 7) / 8);
    } else {
        throw fontError(path, "is not a PSF font");
    }
    // The glyphs are later indexed without further checks, so they must all lie inside the data:
    // 256 glyphs of 14 bytes after a 4-byte header need 3588 bytes.
    if (f.glyphCount <= 0 || f.glyphCount > 65536 || f.height <= 0 || f.rowBytes <= 0 ||
        f.bytesPerGlyph < f.height * f.rowBytes ||
        f.glyphOffset + static_cast<std::size_t>(f.glyphCount) * f.bytesPerGlyph > d.size()) {
        throw fontError(path, "is damaged");
    }
    tableOffset = f.glyphOffset + static_cast<std::size_t>(f.glyphCount) * f.bytesPerGlyph;
    if (!hasTable) {
        // Without a table the glyph number itself is taken as the character code.
        for (int i = 0; i < 256 && i < f.glyphCount; ++i) f.glyphOf.emplace(i, i);
        return f;
    }
    std::size_t pos = tableOffset;
    int glyph = 0;
    bool inSequence = false;  // combining sequences name no single character
    // The table has one list of characters for each glyph, in glyph order. If it ends early, the
    // remaining glyphs stay without a character and no error is raised.
    while (glyph < f.glyphCount && pos < d.size()) {
        if (psf2) {
            const unsigned char b = d[pos];
            // 0xFF ends a glyph's list and 0xFE starts a sequence; neither byte occurs in UTF-8,
            // so they cannot be part of a character.
            if (b == 0xFF) {
                ++glyph;
                inSequence = false;
                ++pos;
            } else if (b == 0xFE) {
                inSequence = true;
                ++pos;
            } else {
                const char32_t cp = decodeUtf8(
                    std::string_view(reinterpret_cast<const char*>(d.data()), d.size()), pos);
                // emplace keeps the first glyph when a character is listed twice.
                if (!inSequence) f.glyphOf.emplace(cp, glyph);
            }
        } else {
            // PSF1 lists 16-bit little-endian units, so a single byte left over ends the table.
            if (pos + 1 >= d.size()) break;
            const char32_t u = d[pos] | (d[pos + 1] << 8);
            pos += 2;
            if (u == 0xFFFF) {
                ++glyph;
                inSequence = false;
            } else if (u == 0xFFFE) {
                inSequence = true;
            } else if (!inSequence) {
                f.glyphOf.emplace(u, glyph);
            }
        }
    }
    return f;
}

}  // namespace

std::string consoleFontPath(int height) {
    return std::string(FONT_DIRECTORY) + (height == 8 ? "Uni2-VGA8.psf.gz" : "Uni2-VGA14.psf.gz");
}

Font loadConsoleFont(const std::string& path, int height) {
    const std::vector<unsigned char> data = readFontFile(path);
    const PsfFile psf = parsePsf(path, data);
    // A glyph in Font has room for 16 rows.
    if (psf.height != height || psf.height > 16) {
        throw fontError(
            path, "has " + std::to_string(psf.height) + " lines, not " + std::to_string(height));
    }
    Font font;
    font.height = height;
    for (int byte = 1; byte < 255; ++byte) {  // 0 and 255 stay blank
        const auto character = static_cast<std::uint8_t>(byte);
        auto& glyph = font.glyphs[byte];
        const auto found = psf.glyphOf.find(cp437ToUnicode(character));
        if (found != psf.glyphOf.end()) {
            const std::size_t at =
                psf.glyphOffset + static_cast<std::size_t>(found->second) * psf.bytesPerGlyph;
            // Takes the first byte of each row, the leftmost 8 pixels.
            for (int row = 0; row < height; ++row) glyph[row] = data[at + row * psf.rowBytes];
        }
        // A glyph that is present but blank counts as lacking too, except for the space, which is
        // meant to be blank.
        const bool empty = std::all_of(glyph.begin(), glyph.end(), [](auto r) { return r == 0; });
        if (empty && byte != ' ') {
            if (const auto* own = fallbackGlyph(character, height)) glyph = *own;
        }
    }
    return font;
}

const Font& consoleFont(int height) {
    if (height == 8) {
        // Loaded at the first call for this height. If loading throws, the static stays unset and
        // the next call tries again.
        static const Font font8 = loadConsoleFont(consoleFontPath(8), 8);
        return font8;
    }
    static const Font font14 = loadConsoleFont(consoleFontPath(14), 14);
    return font14;
}

}  // namespace trelvik
