// gas-controls: prints the table of controls (app/controls.h) as JSON, for
// the page's build, which writes the page's panel and key map from it.
#include <cstdio>
#include <string>

#include "app/controls.h"

namespace {

// Turns each entry of kControls into one JSON object on standard output, in table order. Optional
// texts pass through Quoted, which supplies the surrounding quotes itself, so that a null pointer
// becomes a bare null while an empty text stays "". It escapes quotes, backslashes and newlines,
// so a"b comes out as "a\"b".
std::string Quoted(const char* text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const char* c = text; *c; c++) {
        if (*c == '"' || *c == '\\')
            out += std::string("\\") + *c;
        else if (*c == '\n')
            out += "\\n";
        else
            out += *c;
    }
    return out + "\"";
}

}  // namespace

int main() {
    std::printf("[\n");
    for (std::size_t i = 0; i < kControls.size(); i++) {
        const control_t& c = kControls[i];
        // Kind and group get their quotes from the format, the Quoted texts do not. The temporary
        // strings behind c_str() live until printf returns. The last object gets no comma, which
        // JSON forbids before the closing bracket.
        std::printf(
            "  {\"name\": %s, \"key\": %d, \"held\": %d, \"kind\": \"%s\", \"simulation\": %s, \"group\": "
            "\"%s\", "
            "\"place\": %d, \"toggle\": %s, \"help\": %s, \"label\": %s, \"tooltip\": %s, \"shiftLabel\": "
            "%s, "
            "\"shiftTooltip\": %s}%s\n",
            Quoted(c.name).c_str(), c.key, HeldKey(c), c.kind == control_kind::held ? "held" : "press",
            c.simulation ? "true" : "false", PanelGroupName(c.group), c.place, c.toggle ? "true" : "false",
            Quoted(c.help).c_str(), Quoted(c.label).c_str(), Quoted(c.tooltip).c_str(),
            Quoted(c.shiftLabel).c_str(), Quoted(c.shiftTooltip).c_str(),
            i + 1 < kControls.size() ? "," : "");
    }
    std::printf("]\n");
    return 0;
}
