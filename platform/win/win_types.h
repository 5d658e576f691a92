// The Windows integer types the designer's code keeps in its interfaces:
// BOOL results (TRUE when something was done) and their two values.
#pragma once

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
