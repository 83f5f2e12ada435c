// The lines of a text as the readers of lines take them: the registry files,
// the install record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextLines.h"

using namespace engine;

namespace
{
struct LinesCase
{
    const char* name;
    std::string text;
    TextLines::Breaks breaks;
    std::vector<std::string> lines;
};

class TextLinesOf : public testing::TestWithParam<LinesCase>
{
};

TEST_P(TextLinesOf, AreHandedOutWithoutTheirBreaks)
{
    const auto& c = GetParam();
    TextLines lines(c.text, c.breaks);
    std::vector<std::string> read;
    std::vector<std::size_t> positions;
    while (const auto line = lines.Next())
    {
        read.emplace_back(*line);
        positions.push_back(lines.Position());
    }
    EXPECT_EQ(read, c.lines);
    EXPECT_EQ(lines.Position(), c.text.size());
    // Each position is the start of the next line: the text up to it holds
    // the lines read so far and their breaks.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i)
        EXPECT_EQ(c.text[positions[i] - 1], '\n') << i;
}

using Breaks = TextLines::Breaks;

INSTANTIATE_TEST_SUITE_P(
    TextLines, TextLinesOf,
    testing::Values(LinesCase{"Empty", "", Breaks::LfOrCrLf, {}},
                    LinesCase{"OneLineWithoutABreak", "a", Breaks::LfOrCrLf, {"a"}},
                    LinesCase{"AFinalBreakEndsTheText", "a\nb\n", Breaks::LfOrCrLf, {"a", "b"}},
                    LinesCase{"EmptyLinesAreLines", "\n\na\n\n", Breaks::LfOrCrLf, {"", "", "a", ""}},
                    LinesCase{"CrLfBreaks", "a\r\nb\r\n", Breaks::LfOrCrLf, {"a", "b"}},
                    LinesCase{"ACrEndingTheLastLine", "a\nb\r", Breaks::LfOrCrLf, {"a", "b"}},
                    LinesCase{"OnlyTheLastCrGoes", "a\r\r\nb\rc\n", Breaks::LfOrCrLf, {"a\r", "b\rc"}},
                    LinesCase{"CrKeptWhereOnlyLfBreaks", "a\r\nb\r", Breaks::Lf, {"a\r", "b\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLines, ACopyReadsAheadWithoutMovingTheOriginal)
{
    TextLines lines("one\ntwo\nthree\n");
    lines.Next();
    TextLines ahead = lines;
    EXPECT_EQ(ahead.Next(), "two");
    EXPECT_EQ(ahead.Next(), "three");
    EXPECT_EQ(lines.Position(), 4u);
    EXPECT_EQ(lines.Next(), "two");
}
} // namespace
