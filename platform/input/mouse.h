// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The mouse driver: pointer in pixels of the current mode's plane (text mode: 640x200, the
// driver's 8x8 cells), buttons as bits (1 left, 2 right).

namespace trelvik {

struct MouseReading {
    int buttons = 0;
    int x = 0;
    int y = 0;
};

class Mouse {
  public:
    void reset();
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool visible() const { return visible_; }

    // Driver function 3.
    MouseReading read();

    // From the front end.
    void moveTo(int x, int y);
    void setButtons(int buttons);
    // A click seen by exactly one read: the button is down for the next read only.
    void click(int x, int y, int buttons);
    // A click made by click() that no read has seen yet.
    bool clickPending() const { return releaseAfterRead_; }
    // A click whose press and release have not both been read yet: a script's next click must
    // wait for it, or the poll routines' latch would swallow the second press.
    bool clickUnsettled() const { return clickReadsLeft_ > 0; }

  private:
    MouseReading state_{};
    bool releaseAfterRead_ = false;
    int clickReadsLeft_ = 0;
    bool visible_ = false;
};

}  // namespace trelvik
