// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// keying.tsv of a headless run: one line per write to the keying line,
// "MICROSECONDS<TAB>VALUE". The edges are written out in blocks as they come, so a run of
// many hours keeps no more than a block in memory; the file appears whole, by a rename, when
// the run ends.

#include <memory>
#include <string>

#include "platform/files/replacement_file.h"
#include "platform/keying/keying_line.h"

namespace trelvik {

// One line of the file, with its line end.
std::string keyingTsvLine(const KeyingEdge& edge);

class KeyingTsvFile : public KeyingEdgeSink {
  public:
    explicit KeyingTsvFile(std::string path) : path_(std::move(path)) {}
    // Opens the temporary file (once); later edges go into it.
    void start();
    bool started() const { return file_ != nullptr; }
    void add(const KeyingEdge& edge) override;
    // Writes the rest and puts the file in place; false when any of it failed.
    bool finish();
    const std::string& path() const { return path_; }

  private:
    void writeBlock();

    std::string path_;
    std::unique_ptr<ReplacementFile> file_;
    std::string block_;
};

}  // namespace trelvik
