// Writes the DLL image that the PE reader's tests build, with two exports, to
// the file named on the command line: a seed for the PE fuzz target.
#include <cstdio>
#include <fstream>

#include "PeBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const PeBuilder image({"D3D11CreateDevice", "D3D11CreateDeviceAndSwapChain"});
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    return out ? 0 : 1;
}
