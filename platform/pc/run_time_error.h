// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Run-time errors travel as classic error numbers to the program's one handler. "Resume next"
// is the handler returning; "end" is the handler throwing a ProgramExit.

#include <cstdint>

namespace trelvik {

inline constexpr int ERR_ILLEGAL_FUNCTION_CALL = 5;
inline constexpr int ERR_DIVISION_BY_ZERO = 11;
inline constexpr int ERR_OUT_OF_STRING_SPACE = 14;
inline constexpr int ERR_DEVICE_FAULT = 25;
inline constexpr int ERR_OUT_OF_PAPER = 27;
inline constexpr int ERR_FILE_NOT_FOUND = 53;
inline constexpr int ERR_INPUT_PAST_END = 62;
inline constexpr int ERR_BAD_FILE_NAME = 64;
inline constexpr int ERR_DISK_FULL = 61;
inline constexpr int ERR_PERMISSION_DENIED = 70;
inline constexpr int ERR_DISK_NOT_READY = 71;
inline constexpr int ERR_DISK_MEDIA = 72;
inline constexpr int ERR_PATH_FILE_ACCESS = 75;
inline constexpr int ERR_PATH_NOT_FOUND = 76;

// missingFileKind values: which data file is being read.
inline constexpr std::int16_t FILE_KIND_SETUP = 0;
inline constexpr std::int16_t FILE_KIND_PEAKDAT = 1;
inline constexpr std::int16_t FILE_KIND_ZHRDATA = 2;
inline constexpr std::int16_t FILE_KIND_SHOWER_LIST = 3;
inline constexpr std::int16_t FILE_KIND_MSDATA = 4;

class ErrorHandler {
  public:
    virtual ~ErrorHandler() = default;
    virtual void handleRunTimeError(int errorNumber) = 0;
    std::int16_t missingFileKind = 0;  // set by each data-file reader before it opens its file
};

// Maps an errno value from a failed file operation to the classic number.
int classicErrorForErrno(int errnoValue);

}  // namespace trelvik
