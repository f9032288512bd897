#pragma once
// The dive computer keeps its personal text in 8-bit characters, one byte per character, in
// the system's ANSI code page. Where the system has none, Windows-1252 stands for it.

#include <string>

#include "device/CStdStr.h"

namespace AnsiText {

// Characters the code page cannot represent become its replacement byte, '?'.
std::string FromWide(const CStdStr& text);
// Bytes the code page leaves undefined come back as the code point of the same value.
CStdStr ToWide(const std::string& bytes);

}  // namespace AnsiText
