/* Compiles only if grow_bin is exactly 16777221 bytes long; otherwise the array size is negative
   and compilation fails. */
int x[sizeof grow_bin == 16777221 ? 1 : -1];
