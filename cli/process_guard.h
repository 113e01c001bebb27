// What the command line sets up before it opens anything, so that however the run ends, it
// leaves no stray file and says why it stopped.
#pragma once

// Opens descriptors 0-2 on /dev/null where they are closed, so that no file the run opens takes
// their place; removes an unfinished output on SIGINT, SIGTERM and SIGHUP, then ends as the
// signal would; lets a file size limit fail a write (EFBIG) instead of killing the run; takes
// the hard limit of open files.
void PrepareProcess();
