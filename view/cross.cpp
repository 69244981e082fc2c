/*
 * Draws a close cross that is also a button, and shows error boxes worded by the current
 * language's table; the two functions share no state.
 */
#include "view/cross.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/tx.h"
#include "view/texts.h"

bool Krest(xy_t corner) {
    const double x = corner.x;
    txSetColor(0x0000FF, 3);
    txLine(x - 25, 0, x - 25, 25);
    txLine(x - 25, 25, x, 25);
    txLine(x, 25, x, 0);
    txLine(x, 0, x - 25, 0);
    txLine(x - 21, 4, x - 4, 21);
    txLine(x - 4, 4, x - 21, 21);

    // corner.y plays no part: for corner.x = 1000 the clickable square spans 975 to 1000 across
    // and 0 to 25 down, edges included.
    const int ix = static_cast<int>(x);
    POINT mouse = txMousePos();
    if (!(ix - 25 <= mouse.x && mouse.x <= ix && 0 <= mouse.y && mouse.y <= 25)) return true;
    if (txMouseButtons() != MK_LBUTTON) return true;
    txSetFillColor(0x000000);
    txClear();
    return false;
}

void AllGoneBad(const char* reason, bool exiting, const char* cause) {
    char text[200];
    std::memset(text, 0, sizeof text);
    // A reason too long for the box is cut rather than written past its end.
    std::snprintf(text, sizeof text, Texts().errorFormat, reason);
    // An empty cause counts as none, so no blank second line appears.
    if (cause && *cause)
        txMessageBox((std::string(text) + "\n" + cause).c_str(), Texts().errorCaption);
    else
        txMessageBox(text, Texts().errorCaption);
    if (exiting) _txExit = true;
}
