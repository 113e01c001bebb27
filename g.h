#ifndef QUORVEL_G_H
#define QUORVEL_G_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif


#ifdef __cplusplus
}
#endif

#endif
