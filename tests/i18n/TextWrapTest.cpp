// Wrapping the pages' texts: at spaces, and between the characters of
// scripts written without spaces, never leaving punctuation at the wrong end
// of a line.

#include <gtest/gtest.h>

#include <string>

#include "TextWrap.h"

namespace
{
// Every character is 10 pixels wide.
int Measure(const wxString& line)
{
    return static_cast<int>(line.length()) * 10;
}

std::string Wrapped(const char* utf8, int characters)
{
    return WrapText(wxString::FromUTF8(utf8), characters * 10, &Measure).utf8_string();
}

struct WrapCase
{
    const char* text;
    int width; // in characters
    const char* expected;
};

class TextWrapTest : public testing::TestWithParam<WrapCase>
{
};

TEST_P(TextWrapTest, Wraps)
{
    EXPECT_EQ(Wrapped(GetParam().text, GetParam().width), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextWrapTest,
    testing::Values(
        // Spaces: the words that fit, the space at the break dropped.
        WrapCase{"one two three four", 9, "one two\nthree\nfour"},
        WrapCase{"one two three four", 40, "one two three four"},
        // A word wider than the line stands alone; line breaks stay.
        WrapCase{"a extraordinarily b", 5, "a\nextraordinarily\nb"},
        WrapCase{"one two\n\nthree four", 9, "one two\n\nthree\nfour"}, WrapCase{"one two\n", 9, "one two\n"},
        // Japanese breaks between characters, not before 。 or 、, not after 「.
        WrapCase{"ゲームを終了してください。", 5, "ゲームを終\n了してくだ\nさい。"},
        WrapCase{"あいうえ、かきく", 4, "あいう\nえ、かき\nく"},
        WrapCase{"あいう「えお」", 4, "あいう\n「えお」"},
        // Chinese, with Latin words among the characters.
        WrapCase{"安装KLEM模组", 6, "安装KLEM\n模组"},
        WrapCase{"请选择模拟人生4的安装目录。", 6, "请选择模拟人\n生4的安装目\n录。"},
        // Korean puts spaces between words, so it breaks only there.
        WrapCase{"심즈 4 설치 폴더를 선택하세요.", 9, "심즈 4 설치\n폴더를\n선택하세요."},
        // Punctuation after a space stays with its word, as French writes it.
        WrapCase{"Continuer quand même ?", 20, "Continuer quand\nmême ?"}));
} // namespace
