#pragma once
// The operating system's side of VersionInformation::Read: how the version strings that a
// program file carries are found in it.

#include "platform/VersionInformation.h"

#include <array>

// Reads the version strings of the program file `fileName`; a name without a folder stands
// for the running executable. Returns false, leaving `values` alone, when the file carries
// no version strings or they name no translation. Otherwise sets, in the order of
// VersionInformation::Keys, the value of each key that the first translation's string
// table holds, leaves the others alone and returns true.
bool ReadVersionStrings(const CStdStr& fileName,
                        std::array<CStdStr, VersionInformation::KeyCount>& values);
