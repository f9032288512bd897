#include "platform/VersionInformation.h"

#include "platform/VersionInformationReader.h"

const std::array<const wchar_t*, VersionInformation::KeyCount> VersionInformation::Keys = {
    L"CompanyName",     L"FileDescription",  L"FileVersion", L"InternalName",   L"LegalCopyright",
    L"LegalTrademarks", L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments",
};

bool VersionInformation::Read()
{
    valid_ = false;
    if (fileName_.empty())
        return false;
    valid_ = ReadVersionStrings(fileName_, values_);
    return valid_;
}

CStdStr VersionInformation::Value(const CStdStr& key) const
{
    for (std::size_t i = 0; i < KeyCount; ++i) {
        if (key == Keys[i])
            return values_[i];
    }
    return CStdStr();
}
