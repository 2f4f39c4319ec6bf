/* The font rasteriser, compiled once here and hidden inside the plug-in like the rest of it. */
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
