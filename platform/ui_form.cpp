/*
 * Reads the "&" accelerator markers of captions: one function drops them for display, the other
 * finds the marked character.
 */
#include "platform/ui_form.h"

namespace vorlane {

std::string StripAccelerator(std::string_view caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A trailing "&" has nothing after it, so it is kept as text.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

char AcceleratorOf(std::string_view caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        const char c = caption[++i];
        if (c == '&') continue;
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return 0;
}

}  // namespace vorlane
