#include "app/help.h"

#include <cstdio>

#include "kit/tx.h"
#include "view/texts.h"

void Help() {
    // The help's lines and the line feed that puts adds fill the console's 25 rows
    // (the last one holds the cursor); the 25 line feeds of a frame without it move a whole window.
    if (GetAsyncKeyState(VK_F1))
        std::puts(Texts().help);
    else
        std::puts("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
}
