// Which language the windows are shown in: the names systems give for the
// user's language, matched against the languages the installer ships.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InterfaceLanguage.h"

namespace
{
// A fixed list, so that the rules are seen apart from what ships today.
const std::vector<std::string> Shown{"en", "cs", "de", "ja", "nb", "pt_BR", "zh_CN", "zh_TW"};

struct NameCase
{
    const char* name;
    const char* expected; // "" when nothing fits
};

class MatchLanguageTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(MatchLanguageTest, NameMatches)
{
    const auto match = MatchLanguage(GetParam().name, Shown);
    EXPECT_EQ(match.value_or(""), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, MatchLanguageTest,
    testing::Values(NameCase{"de_DE.UTF-8", "de"}, NameCase{"de_AT@euro", "de"}, NameCase{"de", "de"},
                    NameCase{"de-CH", "de"}, NameCase{"DE_de", "de"}, NameCase{"ja_JP.eucJP", "ja"},
                    NameCase{"pt_BR.UTF-8", "pt_BR"}, NameCase{"pt-BR", "pt_BR"}, NameCase{"pt_br", "pt_BR"},
                    NameCase{"pt_PT", "pt_BR"}, NameCase{"pt", "pt_BR"}, NameCase{"zh_CN.GB2312", "zh_CN"},
                    NameCase{"zh-Hans-CN", "zh_CN"}, NameCase{"zh_SG", "zh_CN"}, NameCase{"zh", "zh_CN"},
                    NameCase{"zh_TW.Big5", "zh_TW"}, NameCase{"zh-HK", "zh_TW"}, NameCase{"zh_MO", "zh_TW"},
                    NameCase{"zh-Hant", "zh_TW"}, NameCase{"nb_NO.UTF-8", "nb"}, NameCase{"no_NO", "nb"},
                    NameCase{"nn_NO", "nb"}, NameCase{"en_GB.UTF-8", "en"}, NameCase{"en", "en"},
                    NameCase{"C", "en"}, NameCase{"C.UTF-8", "en"}, NameCase{"POSIX", "en"},
                    NameCase{"fr_FR.UTF-8", ""}, NameCase{"el_GR", ""}, NameCase{"", ""}, NameCase{"_DE", ""},
                    NameCase{"cs_CZ", "cs"}, NameCase{"csb_PL", ""}));

struct EnvironmentCase
{
    std::map<std::string, std::string> variables;
    const char* expected;
};

class EnvironmentTest : public testing::TestWithParam<EnvironmentCase>
{
};

TEST_P(EnvironmentTest, EnvironmentChooses)
{
    const auto& variables = GetParam().variables;
    const auto lookup = [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    std::string described;
    for (const auto& [name, value] : variables)
        described += name + "=" + value + " ";
    EXPECT_EQ(LanguageFromEnvironment(lookup, Shown), GetParam().expected) << described;
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentTest,
    testing::Values(
        // Nothing set, or the C locale: English.
        EnvironmentCase{{}, "en"}, EnvironmentCase{{{"LANG", "C.UTF-8"}}, "en"},
        // LANG alone; a locale the C library may not have is read by its name.
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}}, "de"}, EnvironmentCase{{{"LANG", "fr_FR.UTF-8"}}, "en"},
        // LC_MESSAGES before LANG, LC_ALL before both; empty counts as unset.
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8"}},
                        "pt_BR"},
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de"},
        EnvironmentCase{{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, "en"},
        // LANGUAGE's list first, its first shipped language wins; English counts.
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja:de"}}, "ja"},
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, "en"},
        EnvironmentCase{{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:el"}}, "ja"},
        EnvironmentCase{{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "::zh_TW:"}}, "zh_TW"},
        // As gettext does: under the C locale LANGUAGE is not read.
        EnvironmentCase{{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "en"},
        EnvironmentCase{{{"LANGUAGE", "de"}}, "en"}));
} // namespace
