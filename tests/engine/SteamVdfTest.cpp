/*
 * Checks the reader of Steam's nested key and value text, which gives back either a whole tree or
 * nothing. Accepted inputs are checked by walking a chain of keys down to one text, refused ones
 * only by the missing document. The remaining tests cover lookups, comparison of trees, and the
 * limits on depth, size and number of entries, each tried exactly at the limit and one step
 * beyond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launchers/SteamVdf.h"

using namespace engine;

namespace
{
// The text at the end of a chain of block keys, or null when the chain breaks.
const std::string* TextAt(const VdfBlock& root, const std::vector<std::string>& keys)
{
    // Every key but the last must name a block. For {"a", "d", "e"} the walk enters a, then d, and
    // asks there for the text of e. The chain must hold at least one key, since back() needs one.
    const VdfBlock* block = &root;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        if (!(block = block->FindBlock(keys[i])))
            return nullptr;
    return block->FindText(keys.back());
}

// The depth counts blocks, with the leaf inside the innermost: Nested(2) is "k"{"k"{"leaf" "v"}}.
std::string Nested(std::size_t depth)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "\"k\"{";
    text += "\"leaf\" \"v\"";
    return text + std::string(depth, '}');
}

struct AcceptedCase
{
    const char* name;
    std::string input;
    // From the outermost block inwards, ending with the key of the text itself.
    std::vector<std::string> keys;
    std::string expected;
};

struct RefusedCase
{
    const char* name;
    // A string with its own length, because an input may hold a NUL, where a plain C string would
    // end.
    std::string input;
};
} // namespace

TEST(SteamVdfTest, ReadsWhatSteamWrites)
{
    // In the raw literals a backslash stands as it does in the file, so D:\\SteamLibrary there has
    // two and is read as one. The expected values are ordinary literals, where the same spelling
    // already means one.
    const std::vector<AcceptedCase> cases = {
        {"library folders",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/deck/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"1222670\"\t\t\"53147215360\"\n\t\t}\n\t}\n}\n",
         {"libraryfolders", "0", "apps", "1222670"},
         "53147215360"},
        {"windows path", R"("libraryfolders" { "1" { "path" "D:\\SteamLibrary" } })",
         {"libraryfolders", "1", "path"}, "D:\\SteamLibrary"},
        {"escapes", R"("k" "a\\b\"c\nd\te\rf")", {"k"}, "a\\b\"c\nd\te\rf"},
        {"raw tab and UTF-8", "\"k\" \"a\tb \xC3\xA9\"", {"k"}, "a\tb \xC3\xA9"},
        {"no space between tokens", R"("a"{"b""c""d"{"e""f"}})", {"a", "d", "e"}, "f"},
        {"comments", "// written by Steam\n\"a\" // the block\n{ \"b\" \"c\" } // end", {"a", "b"}, "c"},
        {"comment at the end without a line break", "\"a\" \"b\"//", {"a"}, "b"},
        {"byte order mark", "\xEF\xBB\xBF\"a\" \"b\"", {"a"}, "b"},
        {"keys in any ASCII case", R"("AppState" { "InstallDir" "The Sims 4" })", {"appstate", "INSTALLDIR"},
         "The Sims 4"},
        {"empty key and value", R"("" "")", {""}, ""},
        {"first of repeated keys", R"("a" "first" "A" "second")", {"a"}, "first"},
        {"CRLF line ends", "\"a\"\r\n{\r\n\t\"b\"\t\"c\"\r\n}\r\n", {"a", "b"}, "c"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto document = ParseVdf(c.input);
        // Stops the test here, because the next line reads the document and there would be none.
        ASSERT_TRUE(document);
        const std::string* text = TextAt(*document, c.keys);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(SteamVdfTest, RefusesMalformedAndTruncatedText)
{
    const std::string steamFile = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games\"\n\t}\n}\n";
    // Not const, as the cut-off versions of the Steam file are added below.
    std::vector<RefusedCase> cases = {
        {"key without value", R"("a")"},
        {"block key without value", R"("a" { "b" })"},
        {"unterminated key", R"("a)"},
        {"unterminated value", R"("a" "b)"},
        {"escape at the end", R"("a" "b\)"},
        {"unclosed block", R"("a" { "b" "c")"},
        {"unclosed nested block", R"("a" { "b" { })"},
        {"closing brace too many", R"("a" { } })"},
        {"closing brace at the top", "}"},
        {"block without key", R"({ "a" "b" })"},
        {"block as a key", R"("a" { { } })"},
        {"unquoted key", R"(a "b")"},
        {"unquoted value", R"("a" b)"},
        {"conditional", R"("a" "b" [$WIN32])"},
        {"include", R"(#include "other.vdf")"},
        {"unknown escape", R"("a" "C:\Games")"},
        {"line break in a string", "\"a\" \"b\nc\""},
        {"NUL in a string", std::string("\"a\" \"b\0c\"", 8)},
        {"NUL between tokens", std::string("\"a\" \0\"b\"", 8)},
        {"single slash", R"("a" / "b")"},
    };
    // Every proper prefix of a real file is refused, wherever it was cut.
    for (std::size_t size = 1; size < steamFile.size(); ++size)
    {
        const std::string prefix = steamFile.substr(0, size);
        // Only whitespace, or the whole document short of its closing line break, is complete.
        if (prefix.find_first_not_of(" \t\r\n") != std::string::npos && size + 1 < steamFile.size())
            cases.push_back({"truncated Steam file", prefix});
    }
    // The uncut file has to be accepted, or the refusals of its prefixes would say nothing about
    // the cuts.
    ASSERT_TRUE(ParseVdf(steamFile));
    for (const auto& c : cases)
    {
        // The input is part of the trace because all the cut-off cases share one name.
        SCOPED_TRACE(std::string(c.name) + ": " + c.input);
        EXPECT_FALSE(ParseVdf(c.input));
    }
}

TEST(SteamVdfTest, AnEmptyDocumentHasNoEntries)
{
    for (const std::string input : {"", "  \n", "// nothing\n"})
    {
        // Text without entries is a valid document that is empty, which is not the same as a
        // refusal, where there is no document.
        const auto document = ParseVdf(input);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->entries.empty());
    }
}

TEST(SteamVdfTest, LookupsTellTextFromBlocks)
{
    const auto document = ParseVdf(R"("text" "1" "block" { "inner" "2" } "block" "3")");
    ASSERT_TRUE(document);
    // A key that holds the other kind of value counts as not found, so the result is null although
    // "text" exists.
    EXPECT_EQ(document->FindBlock("text"), nullptr);
    EXPECT_EQ(document->FindText("block"), nullptr); // the first "block" decides, as in Steam
    EXPECT_EQ(document->FindText("missing"), nullptr);
    // Lookups ignore ASCII case, so "BLOCK" finds "block".
    ASSERT_NE(document->FindBlock("BLOCK"), nullptr);
    EXPECT_EQ(*document->FindBlock("BLOCK")->FindText("inner"), "2");
}

TEST(SteamVdfTest, NestingDepthIsBounded)
{
    // Exactly VdfMaxDepth blocks are open around the leaf, the deepest nesting still accepted.
    EXPECT_TRUE(ParseVdf(Nested(VdfMaxDepth)));
    EXPECT_FALSE(ParseVdf(Nested(VdfMaxDepth + 1)));
    // Far deeper than any stack would take if the reader recursed without a bound.
    EXPECT_FALSE(ParseVdf(Nested(200000)));
}

TEST(SteamVdfTest, InputSizeIsBounded)
{
    // Ends by opening a comment, so the padding changes the size and nothing else. These are 10
    // bytes, and VdfMaxInputBytes - 10 filler characters bring the text exactly to the limit.
    const std::string entry = "\"a\" \"b\"\n//";
    const std::string atLimit = entry + std::string(VdfMaxInputBytes - entry.size(), 'x');
    EXPECT_TRUE(ParseVdf(atLimit));
    EXPECT_FALSE(ParseVdf(atLimit + "x"));
}

TEST(SteamVdfTest, NumberOfEntriesIsBounded)
{
    std::string atLimit = "\"root\"{";
    // Starts at 1 because the root block is an entry too. With VdfMaxEntries - 1 empty pairs
    // inside it, the total is exactly the limit.
    for (std::size_t i = 1; i < VdfMaxEntries; ++i)
        atLimit += "\"\"\"\"";
    atLimit += "}";
    EXPECT_TRUE(ParseVdf(atLimit));
    // Goes in before the closing brace, so the text stays well formed and only the count is one
    // too many.
    atLimit.insert(atLimit.size() - 1, "\"\"\"\"");
    EXPECT_FALSE(ParseVdf(atLimit));
}

TEST(SteamVdfTest, TreesCompareByKeysValuesAndOrder)
{
    const auto tree = ParseVdf(R"("a" { "b" "c" } "d" "e")");
    ASSERT_TRUE(tree);
    // Spacing, line breaks and comments leave no trace in the tree.
    EXPECT_EQ(*tree, *ParseVdf("\"a\"\n{\n\t\"b\"\t\"c\"\n}\n\"d\"\t\"e\" // same\n"));
    EXPECT_NE(*tree, *ParseVdf(R"("d" "e" "a" { "b" "c" })"));
    // Comparison minds the case of keys, unlike the lookups.
    EXPECT_NE(*tree, *ParseVdf(R"("A" { "b" "c" } "d" "e")"));
    EXPECT_NE(*tree, *ParseVdf(R"("a" { "b" "x" } "d" "e")"));
    // The key a is the same, but it holds a text instead of a block.
    EXPECT_NE(*tree, *ParseVdf(R"("a" "b" "d" "e")"));
}
