// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The process in the Turkish UTF-8 locale, where the C library's case mapping of "i" and "I"
// is not ASCII's (toupper('i') stays 'i'). A system without the locale gets it compiled by
// localedef into a private folder for the test's time. Back to the "C" locale at the end.

#include <filesystem>
#include <string>

namespace trelvik::test {

class TurkishLocale {
  public:
    TurkishLocale();
    ~TurkishLocale();
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    // Whether the locale is in force and maps case its own way; else why not, for a skip.
    bool active() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

  private:
    std::filesystem::path compiled_;  // the private folder, when one was made
    std::string problem_;
};

}  // namespace trelvik::test
