// The gas in a vessel: an interactive simulation in one full-screen window.
#include "app/main_loop.h"

int main() {
    CreateMyWindow(Window);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock + 1);
    MAIN();
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock - 1);
    _txExit = true;
    return 0;
}
