/*
 * A stand-in for the game's executable in the Wine tests: it loads d3d11.dll
 * by name, as the game does, and prints which one Wine gave it: "mod" when the
 * library exports the demo payload's marker, "built-in" otherwise, followed by
 * the path Wine reports for the library.
 */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    HMODULE library = LoadLibraryA("d3d11.dll");
    if (!library)
    {
        printf("none %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    char path[MAX_PATH] = "";
    GetModuleFileNameA(library, path, sizeof(path));
    printf("%s %s\n", GetProcAddress(library, "KLEMDemoMarker") ? "mod" : "built-in", path);
    return 0;
}
