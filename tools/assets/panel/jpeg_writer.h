#pragma once

/* A baseline JPEG of 8-bit RGB rows, packed, handed to `sink` piece by piece. At a quality of 90
 * or less the chroma is subsampled 2 x 2. Returns 0 on failure. */

#ifdef __cplusplus
extern "C" {
#endif

int writeBaselineJpeg(void (*sink)(void* context, void* data, int size), void* context, int width,
                      int height, const void* rgb, int quality);

#ifdef __cplusplus
}
#endif
