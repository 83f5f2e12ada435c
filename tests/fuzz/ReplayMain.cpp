// The main of a fuzz target in a build without libFuzzer: it feeds every input
// named on the command line (a file, or every file below a folder) to the
// target once, in the order of their paths. Arguments that start with '-' are
// libFuzzer options and are passed over, so both builds take the same command.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files an argument names; false when it names nothing that exists.
bool CollectInputs(const fs::path& argument, std::vector<fs::path>& inputs)
{
    if (fs::is_directory(argument))
    {
        for (const auto& entry : fs::recursive_directory_iterator(argument))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        return true;
    }
    if (!fs::is_regular_file(argument))
        return false;
    inputs.push_back(argument);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-')
            continue;
        if (!CollectInputs(argv[i], inputs))
        {
            std::fprintf(stderr, "No input at %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty())
    {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER-OR-FILE...\n", argv[0]);
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs)
    {
        std::fprintf(stderr, "Running %s\n", input.c_str());
        const auto bytes = ReadBytes(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
