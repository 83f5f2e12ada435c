#pragma once

#include <string>

// Shows the program's windows in language (one of ShownLanguages()): its own
// texts from the built-in catalogue, the toolkit's own words from the
// system's catalogue or else the built-in one. The source language loads no
// catalogue. Only the toolkit's translation lookup changes, never the C
// library's locale, so a language the system has no locale for is shown too.
void UseLanguage(const std::string& language);
