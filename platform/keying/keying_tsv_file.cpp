// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/keying_tsv_file.h"

#include <filesystem>
#include <system_error>

namespace trelvik {

namespace {

// Formats keying edges as text lines and gathers them in a block that goes to a replacement file
// when full. add() and finish() both call start(), so no caller has to open the file first.
constexpr std::size_t BLOCK_BYTES = 64 * 1024;

}  // namespace

std::string keyingTsvLine(const KeyingEdge& edge) {
    return std::to_string(edge.micros) + '\t' + std::to_string(edge.value) + '\n';
}

void KeyingTsvFile::start() {
    if (file_) return;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    file_ = std::make_unique<ReplacementFile>(path_);
    // Room for the line that crosses the limit: at most 20 + 1 + 11 + 1 = 33 bytes, so the block
    // need not grow.
    block_.reserve(BLOCK_BYTES + 64);
}

void KeyingTsvFile::add(const KeyingEdge& edge) {
    start();
    if (file_->failed()) return;  // reported at the end; the edges are not kept meanwhile
    block_ += keyingTsvLine(edge);
    if (block_.size() >= BLOCK_BYTES) writeBlock();
}

void KeyingTsvFile::writeBlock() {
    file_->write(block_);
    block_.clear();
}

bool KeyingTsvFile::finish() {
    start();
    writeBlock();
    return file_->commit() == 0;
}

}  // namespace trelvik
