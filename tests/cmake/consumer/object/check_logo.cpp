// The C check as C++: the object form's header declares its arrays with C linkage.
#include "../check_logo.c"
