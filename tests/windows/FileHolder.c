/* Holds a file open the way an antivirus or an overlay does: for reading,
   sharing reading only, so that nobody may rename, replace or delete it.
   Usage: klem_file_holder <file> <milliseconds> <event name>. It sets the
   named event once it holds the file, so that the test waits for that rather
   than for a time, then holds it for the given milliseconds, closes it and
   ends with 0; 2 when the file cannot be opened (the event is not set). */
#include <windows.h>

#include <stdlib.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return 1;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (held == NULL)
        return 3;
    SetEvent(held);
    CloseHandle(held);
    Sleep((DWORD)wcstoul(argv[2], NULL, 10));
    CloseHandle(file);
    return 0;
}
