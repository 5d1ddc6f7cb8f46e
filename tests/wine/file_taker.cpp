// A mail program that takes the file it is handed: deletes it and exits, so the library
// finds the file gone once the program has ended.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) { return DeleteFileA(arguments) ? 0 : 1; }
