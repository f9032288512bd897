#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "device/AnsiText.h"

namespace {

TEST(AnsiText, EightBitTextRoundTripsAndUnmappableBecomesQuestionMark)
{
    EXPECT_EQ(AnsiText::FromWide(L"Kelvor \u00e9\u20ac"), std::string("Kelvor \xe9\x80"));
    EXPECT_EQ(AnsiText::ToWide(std::string("Kelvor \xe9\x80")), L"Kelvor \u00e9\u20ac");
    EXPECT_EQ(AnsiText::FromWide(L"\u4e2d\u00e9"), std::string("?\xe9"));
    EXPECT_EQ(AnsiText::ToWide(std::string("\x81", 1)), std::wstring(1, L'\x81'));
}

// One character, one byte: the dive computer's text has a fixed number of bytes, and a
// character the code page lacks must not take two of them or none.
struct OneByteEach {
    const char* name;
    std::wstring text;
    std::string bytes;
};

void PrintTo(const OneByteEach& row, std::ostream* os)
{
    *os << row.name;
}

class AnsiTextOneByteEach : public ::testing::TestWithParam<OneByteEach> {};

TEST_P(AnsiTextOneByteEach, FromWide)
{
    EXPECT_EQ(AnsiText::FromWide(GetParam().text), GetParam().bytes);
}

// Beyond the Basic Multilingual Plane a character is two UTF-16 units where wchar_t has 16
// bits, and still one character.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnsiTextOneByteEach,
    ::testing::Values(
        OneByteEach{"CharacterBeyondTheBasicPlane", L"a\U0001F600b", "a?b"},
        OneByteEach{"TwoOfThemInARow", L"\U0001F600\U0001F30A\u00e9", std::string("??\xe9")},
        OneByteEach{"LoneSurrogate", std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, "a?b"},
        // A look-alike would be another name, not a missing letter.
        OneByteEach{"NoLookAlikeForAMissingLetter", L"\u0100\u0141", "??"}),
    [](const ::testing::TestParamInfo<OneByteEach>& info) { return info.param.name; });

}  // namespace
