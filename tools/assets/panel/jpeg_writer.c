/* The JPEG writer of the single-file image writer, compiled here as it comes, with its functions
 * kept to this file. Its bit packer shifts a signed int past its range, which is harmless on our
 * compilers but would stop a sanitized build, so this file is built without that check. */

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "jpeg_writer.h"

int writeBaselineJpeg(void (*sink)(void* context, void* data, int size), void* context, int width,
                      int height, const void* rgb, int quality) {
    return stbi_write_jpg_to_func(sink, context, width, height, 3, rgb, quality);
}
