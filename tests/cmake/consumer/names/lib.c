/*
 * Hands the library's own embedded lib_text to the program through a function call.
 */
#include "my-lib_embedded.h"

/* The cast only retypes the bytes; strcmp callers rely on the array's terminator. */
const char* LibraryText(void) { return (const char*)lib_text; }
