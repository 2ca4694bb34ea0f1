// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The smaller PC devices: printer, command runner, free memory, random numbers.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace trelvik {

class Printer {
  public:
    virtual ~Printer() = default;
    // Returns 0 or a classic run-time error number (25 device fault, 27 out of paper).
    virtual int print(std::string_view bytes) = 0;
};

// CUPS "lp -o raw" when lp is installed, else appends to a file (PRN.TXT).
class SystemPrinter : public Printer {
  public:
    explicit SystemPrinter(std::filesystem::path fallbackFile);
    int print(std::string_view bytes) override;

  private:
    std::filesystem::path fallback_;
};

class Shell {
  public:
    virtual ~Shell() = default;
    // Starts a program with fork/exec and an argument list (never a shell string), searching
    // PATH, and waits for it. Returns its exit status, or -1 when it could not be started.
    virtual int run(const std::vector<std::string>& argv);
    // A file copy; returns "" or the operating system's reason.
    virtual std::string copyFile(const std::filesystem::path& from,
                                 const std::filesystem::path& to);
};

class Memory {
  public:
    virtual ~Memory() = default;
    // Bytes of memory free for the program, as the system reports it.
    virtual std::int64_t freeBytes() const;
};

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    float next();  // uniform in [0, 1)

  private:
    std::mt19937 engine_;
};

}  // namespace trelvik
