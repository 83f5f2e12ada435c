/* A small program that does nothing for a minute: the running-game tests
   start copies of it under the game's executable names. The minute bounds
   what a test that fails to end it leaves behind. */
#include <windows.h>

int main(void)
{
    Sleep(60000);
    return 0;
}
