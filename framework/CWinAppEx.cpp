/*
 * Registers the run-time class record for the extended application class.
 */
#include "framework/CWinAppEx.h"

IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)
