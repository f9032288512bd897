#include "device/AnsiText.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace AnsiText {

namespace {

// A character outside the Basic Multilingual Plane takes two UTF-16 units here; it is one
// character all the same, and gets one replacement byte.
bool StartsPair(const CStdStr& text, std::size_t i)
{
    return i + 1 < text.size() && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
}

}  // namespace

std::string FromWide(const CStdStr& text)
{
    const UINT codePage = ::GetACP();
    CPINFO info{};
    const char replacement =
        ::GetCPInfo(codePage, &info) ? static_cast<char>(info.DefaultChar[0]) : '?';
    // UTF-8 as the system code page takes neither flag nor report; there a character is
    // kept only when it is one byte long, as everywhere.
    const bool utf8 = codePage == CP_UTF8;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int units = StartsPair(text, i) ? 2 : 1;
        char buffer[8];
        BOOL replaced = FALSE;
        // No best fit: an 'A' in place of an 'Ā' would be a different name, not a
        // missing character.
        const int produced =
            ::WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, &text[i], units,
                                  buffer, sizeof buffer, nullptr, utf8 ? nullptr : &replaced);
        out += produced == 1 && !replaced ? buffer[0] : replacement;
        i += static_cast<std::size_t>(units - 1);
    }
    return out;
}

CStdStr ToWide(const std::string& bytes)
{
    const UINT codePage = ::GetACP();
    CStdStr out;
    for (char b : bytes) {
        wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(b));
        wchar_t buffer[2];
        // Byte by byte: the dive computer's text has one byte per character, even where the
        // system's code page would read two of them as one.
        if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &b, 1, buffer, 2) == 1)
            c = buffer[0];
        out += c;
    }
    return out;
}

}  // namespace AnsiText
