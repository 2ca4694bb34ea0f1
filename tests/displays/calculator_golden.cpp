// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel-for-pixel comparison of drawings with reviewed images.

#include "testing/golden_image.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {

void expectGolden(const Screen& screen, const std::string& name, int x, int y, int width,
                  int height) {
    test_support::expectGoldenImage(
        screen, std::string(TRELVIK_SOURCE_DIR) + "/tests/displays/golden/" + name, x, y, width,
        height);
}

}  // namespace trelvik::displays_test
