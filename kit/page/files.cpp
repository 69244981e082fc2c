// Files in the page and in the recorder under node: the page's files live in
// memory, and the recorder under node writes straight through node's own
// calls; emscripten's fsync would wait for a sync of the whole file system
// that neither has. Nothing to flush.
#include "kit/core/backend.h"

namespace kit {

int BackendFlushFile(int) {
    return 0;
}

void BackendFlushFolder(const std::string&) {}

}  // namespace kit
