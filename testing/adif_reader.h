// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reads ADIF text back for the tests, independently of the writer: the header up to <EOH>,
// then records of <NAME:LENGTH[:TYPE]>value fields up to <EOR>. Anything that does not follow
// the format makes ok false with a note of where.

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace trelvik::test {

using AdifFields = std::map<std::string, std::string>;

// The result of one read. When ok is false, problem says what stopped the reader, and header and
// records hold only what had been closed by then; fields gathered since the last end tag are not
// in either. Check ok before using the rest.
struct AdifFile {
    bool ok = true;
    std::string problem;
    std::string preamble;  // the text before the header's first field
    AdifFields header;
    std::vector<AdifFields> records;
    // 0 or 1, since a second <EOH> is refused. With a preamble present, 0 means the header was
    // never closed.
    int headerCount = 0;
};

// Works on its own copy. The cast to unsigned char matters because toupper is undefined for a
// negative char.
inline std::string upperName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

inline AdifFile readAdif(const std::string& text) {
    AdifFile file;
    std::size_t at = 0;
    // The first character alone decides: text that opens with '<' has no header, so its first
    // field already belongs to a record.
    const bool hasHeader = !text.empty() && text[0] != '<';
    if (hasHeader) {
        at = text.find('<');
        file.preamble = text.substr(0, at == std::string::npos ? text.size() : at);
    }
    bool inHeader = hasHeader;
    AdifFields fields;
    while (at != std::string::npos && at < text.size()) {
        // Line breaks and other text between fields are skipped here. A '<' inside a value is
        // never seen, because the value was stepped over by its length: in <NOTE:3>A<B the value
        // is "A<B".
        at = text.find('<', at);
        if (at == std::string::npos) break;
        const std::size_t close = text.find('>', at);
        if (close == std::string::npos) {
            file.ok = false;
            file.problem = "a tag without > at " + std::to_string(at);
            return file;
        }
        const std::string tag = text.substr(at + 1, close - at - 1);
        at = close + 1;
        const std::string name = upperName(tag.substr(0, tag.find(':')));
        if (name == "EOH" || name == "EOR") {
            if (name == "EOH") {
                if (!inHeader) {
                    file.ok = false;
                    file.problem = "<EOH> outside a header";
                    return file;
                }
                file.header = fields;
                ++file.headerCount;
                inHeader = false;
            } else {
                if (inHeader) {
                    file.ok = false;
                    file.problem = "<EOR> in the header";
                    return file;
                }
                file.records.push_back(fields);
            }
            fields.clear();
            continue;
        }
        const std::size_t colon = tag.find(':');
        if (colon == std::string::npos) {
            file.ok = false;
            file.problem = "a field without a length: " + tag;
            return file;
        }
        // Takes what lies between the first colon and the second. "FREQ:5:N" has colons at 4 and
        // 6, so one character, "5", is taken. Without a type the second find gives npos, and
        // substr stops at the end of the tag.
        const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
        if (lengthText.empty() || lengthText.find_first_not_of("0123456789") != std::string::npos) {
            file.ok = false;
            file.problem = "a bad length in " + tag;
            return file;
        }
        const std::size_t length = std::stoul(lengthText);
        if (at + length > text.size()) {
            file.ok = false;
            file.problem = "a value past the end in " + tag;
            return file;
        }
        // Names are already in upper case here, so "Call" and "CALL" in one record count as the
        // same field.
        if (fields.count(name) != 0) {
            file.ok = false;
            file.problem = "a field twice: " + name;
            return file;
        }
        fields[name] = text.substr(at, length);
        at += length;
    }
    if (!fields.empty()) {
        file.ok = false;
        file.problem = "fields after the last <EOR>";
    }
    return file;
}

}  // namespace trelvik::test
