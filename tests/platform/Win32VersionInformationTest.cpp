// The version resource's edge cases on Windows, each in a probe program built with its own
// resource script (VersionProbe*.rc), and the icon that the programs carry.
#include "platform/VersionInformation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// The program `name` built beside this test program.
CStdStr Probe(const wchar_t* name)
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    CStdStr own(path.data(), length);
    return own.substr(0, own.find_last_of(L"\\/") + 1) + name + L".exe";
}

struct ResourceCase {
    const wchar_t* probe;
    bool valid;
    const wchar_t* productVersion;
    const wchar_t* companyName;
};

std::ostream& operator<<(std::ostream& out, const ResourceCase& c)
{
    const CStdStr probe(c.probe);
    return out << std::string(probe.begin(), probe.end());
}

class VersionResource : public testing::TestWithParam<ResourceCase> {};

TEST_P(VersionResource, ReadsTheFirstTranslationsTable)
{
    const ResourceCase& c = GetParam();
    VersionInformation info;
    info.SetFileName(Probe(c.probe));
    EXPECT_EQ(info.Read(), c.valid);
    EXPECT_EQ(info.Valid(), c.valid);
    EXPECT_EQ(info.Value(L"ProductVersion"), c.productVersion);
    EXPECT_EQ(info.Value(L"CompanyName"), c.companyName);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, VersionResource,
    testing::Values(
        // Only the first translation counts, although the second names a table too.
        ResourceCase{L"version_probe_TwoTranslations", true, L"7", L"X"},
        ResourceCase{L"version_probe_NoProductVersion", true, L"", L"Hallvex Inv."},
        ResourceCase{L"version_probe_NoTranslation", false, L"", L""}));

// Explorer shows a program's first icon group; every size of it must load as an icon.
TEST(ApplicationIconResource, EverySizeLoads)
{
    HMODULE probe = LoadLibraryExW(Probe(L"version_probe").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(probe, nullptr);
    HRSRC group = FindResourceW(probe, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(probe, group)));
    ASSERT_NE(directory, nullptr);
    for (const int size : {16, 32, 48, 256}) {
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC picture = FindResourceW(probe, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_NE(picture, nullptr) << size;
        auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(probe, picture)));
        HICON icon = CreateIconFromResourceEx(bytes, SizeofResource(probe, picture), TRUE,
                                              0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP colour{};
        GetObjectW(parts.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }
    FreeLibrary(probe);
}

}  // namespace
