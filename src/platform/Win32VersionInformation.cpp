// The version strings on Windows: the program file's VERSIONINFO resource, read through the
// version API.
#include "platform/VersionInformationReader.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace {

// A name without a folder stands for the running executable, wherever it was found.
CStdStr ProgramFile(const CStdStr& fileName)
{
    if (fileName.find_first_of(L"\\/:") != CStdStr::npos)
        return fileName;
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return CStdStr();
        if (length < path.size())
            return CStdStr(path.data(), length);
        path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
    }
}

// Four lower-case hexadecimal digits, as the string tables are named.
CStdStr Hex4(WORD value)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    CStdStr text(4, L'0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

}  // namespace

bool ReadVersionStrings(const CStdStr& fileName,
                        std::array<CStdStr, VersionInformation::KeyCount>& values)
{
    const CStdStr file = ProgramFile(fileName);
    if (file.empty())
        return false;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0)
        return false;
    // Twice the size: the query of an 8-bit resource converts its texts into this buffer.
    std::vector<unsigned char> data(2 * static_cast<std::size_t>(size));
    if (!GetFileVersionInfoW(file.c_str(), handle, size, data.data()))
        return false;

    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &found, &length) ||
        length < 2 * sizeof(WORD))
        return false;
    // Only the first entry counts: its language, then its code page.
    const WORD* translation = static_cast<const WORD*>(found);
    const CStdStr prefix =
        L"\\StringFileInfo\\" + Hex4(translation[0]) + Hex4(translation[1]) + L"\\";

    for (std::size_t i = 0; i < values.size(); ++i) {
        const CStdStr query = prefix + VersionInformation::Keys[i];
        if (!VerQueryValueW(data.data(), query.c_str(), &found, &length))
            continue;
        CStdStr value(static_cast<const wchar_t*>(found), length);
        // The length may count the closing zero.
        while (!value.empty() && value.back() == L'\0')
            value.pop_back();
        values[i] = value;
    }
    return true;
}
