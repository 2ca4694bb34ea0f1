// Pixel-for-pixel comparison of drawings with reviewed images.

#include <cstdlib>

#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {

void expectGolden(const Screen& screen, const std::string& name, int x, int y, int width,
                  int height) {
    const std::string path = std::string(TRELVIK_SOURCE_DIR) + "/tests/displays/golden/" + name;
    const RgbImage full = renderScreen(screen);
    RgbImage actual;
    actual.width = width;
    actual.height = height;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            actual.pixels.push_back(
                full.pixels[static_cast<std::size_t>(row) * full.width + column]);
        }
    }
    const char* update = std::getenv("TRELVIK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writePng(path, actual)) << path;
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(readPng(path, golden)) << "missing golden image " << path;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        if (actual.pixels[i] == golden.pixels[i]) continue;
        if (differing++ == 0) {
            first = std::to_string(static_cast<int>(i) % width + x) + "," +
                    std::to_string(static_cast<int>(i) / width + y);
        }
    }
    EXPECT_EQ(differing, 0) << name << ": first difference at screen pixel " << first;
}

}  // namespace trelvik::displays_test
