#pragma once

// Which of the program's languages the user reads: toolkit-free, and with no
// use of the C library's locales, which a minimal system may lack (only the
// names the system gives are read).

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The language of shown (SourceLanguage first, then catalogue languages) that
// a system's language name asks for: a POSIX locale name ("de_DE.UTF-8",
// "pt_BR", "zh_TW@euro", "C") or a Windows one ("de-DE", "zh-Hant-HK").
// Regions the program has no catalogue of fall back to the language
// ("de_AT" reads German, "pt_PT" Brazilian Portuguese), Chinese goes by
// script or region (Taiwan, Hong Kong, Macau: Traditional), Norwegian is
// Bokmål; "C" and "POSIX" are the source language. Empty when none fits.
std::optional<std::string> MatchLanguage(const std::string& name, const std::vector<std::string>& shown);

// The language the POSIX environment asks for, as gettext reads it: the
// locale is the first set of LC_ALL, LC_MESSAGES and LANG; unless that is
// unset or the C locale, LANGUAGE's list (colon-separated) comes first. The
// first name that matches wins; the source language when none does.
// variable answers like getenv (null when unset).
std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& variable,
                                    const std::vector<std::string>& shown);

// The user's interface language among shown: on Windows the user's UI
// language (GetUserDefaultUILanguage), elsewhere the environment; the source
// language when none fits.
std::string UserInterfaceLanguage(const std::vector<std::string>& shown);
