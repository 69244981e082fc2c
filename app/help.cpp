#include "app/help.h"

#include <cstdio>
#include <vector>

#include "app/controls.h"
#include "kit/tx.h"

const std::string& HelpText(language_t language) {
    // Made once per language, the first time it is shown.
    static std::vector<std::string> made(LanguageCount());
    std::string& text = made.at(language);
    if (text.empty()) {
        text = std::string(TextsOf(language).helpTitle) + "\n";
        for (const control_t& c : kControls)
            if (c.help) text += std::string(TranslateIn(language, c.help)) + "\n";
    }
    return text;
}

void Help() {
    // The help's lines and the line feed that puts adds fill the console's 25 rows
    // (the last one holds the cursor); the 25 line feeds of a frame without it move a whole window.
    if (GetAsyncKeyState(VK_F1))
        std::puts(HelpText(Language()).c_str());
    else
        std::puts("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
}
