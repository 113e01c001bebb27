// The program's one application object, run by the framework's entry point. It lives in its own
// file, outside quorvel_ui, so that a test program can run the dialog without it.
#include "ui/QUORVELApp.h"

CQUORVELApp theApp;
