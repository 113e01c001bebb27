/* A folder of optional assets that holds nothing yet: its index has no entries and finds
 * nothing. */
#include <stddef.h>

#include "optional.h"

int main(void) {
  return optional_count == 0 && optional_find("index.html") == NULL &&
                 optional_files[0].path == NULL
             ? 0
             : 1;
}
