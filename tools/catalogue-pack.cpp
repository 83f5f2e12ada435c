// Writes the compiled message catalogues (.mo) of one text domain as a C++
// source that defines them, packed, for the program to carry inside itself
// (cmake/Catalogues.cmake).
//
//   catalogue-pack [--used-by PROGRAM] DOMAIN OUT.cpp LANGUAGE=IN.mo...
//
// --used-by keeps only the messages that PROGRAM, the program linked without
// these catalogues, can ask for: those whose text it holds as a string. The
// source is written only when it changes, so that nothing is rebuilt after a
// change that leaves the catalogues as they were.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "CataloguePack.h"

namespace
{
// The messages of a catalogue, its header left out.
std::size_t Count(const std::vector<catalogue_pack::Message>& messages)
{
    return std::count_if(messages.begin(), messages.end(),
                         [](const catalogue_pack::Message& message) { return !message.original.empty(); });
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileIfChanged(const std::string& path, const std::string& content)
{
    if (std::ifstream(path, std::ios::binary) && ReadFile(path) == content)
        return;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string program;
    if (arguments.size() >= 2 && arguments[0] == "--used-by")
    {
        program = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() < 3)
    {
        std::cerr << "usage: catalogue-pack [--used-by PROGRAM] DOMAIN OUT.cpp LANGUAGE=IN.mo...\n";
        return 2;
    }
    const std::string domain = arguments[0], output = arguments[1];
    std::string input;
    try
    {
        std::vector<std::string> languages;
        std::vector<std::vector<catalogue_pack::Message>> catalogues;
        for (auto it = arguments.begin() + 2; it != arguments.end(); ++it)
        {
            const std::size_t equals = it->find('=');
            if (equals == std::string::npos || equals == 0)
                throw std::runtime_error("not LANGUAGE=FILE: " + *it);
            languages.push_back(it->substr(0, equals));
            input = it->substr(equals + 1);
            catalogues.push_back(catalogue_pack::ReadCatalogue(ReadFile(input)));
        }
        input.clear();
        if (!program.empty())
        {
            input = program;
            const catalogue_pack::ProgramStrings strings(ReadFile(program), catalogue_pack::LookupTexts(catalogues));
            input.clear();
            for (std::size_t i = 0; i < catalogues.size(); ++i)
            {
                const std::size_t all = Count(catalogues[i]);
                catalogues[i] = catalogue_pack::UsedMessages(catalogues[i], strings);
                std::cout << domain << " " << languages[i] << ": " << Count(catalogues[i]) << " of " << all
                          << " messages are asked for by the program\n";
            }
        }
        input.clear();
        WriteFileIfChanged(output,
                           catalogue_pack::DomainSource(catalogue_pack::PackDomain(catalogues), domain, languages));
    }
    catch (const std::exception& error)
    {
        std::cerr << "catalogue-pack: " << (input.empty() ? output : input) << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
