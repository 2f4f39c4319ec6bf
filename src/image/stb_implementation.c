/* The parts of the single-file C libraries that the image library uses, compiled once as they
 * come. The PNG decoder's inflate is supplied from png_inflate.cpp. The decoder's per-thread
 * options, which nothing here sets, stay plain variables: a plug-in keeps no thread-local
 * storage. */

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_ZLIB
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize2.h>
