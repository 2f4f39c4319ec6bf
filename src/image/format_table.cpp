/*
 * Ties each format's names, MIME type and functions together in one constant table, which callers
 * index with the number of an `ImageFormat`.
 */
#include "image/format_table.h"

#include "image/format_detectors.h"
#include "image/jpeg/jpeg_format.h"
#include "image/png_format.h"
#include "image/qoi_format.h"
#include "image/qoix/qoix_format.h"
#include "image/sqz/sqz_format.h"

namespace ocrin {

// Row order is part of the contract: moving a row would pair a format number with another format's
// loader. `constinit` has the table filled before any dynamic initialiser runs.
constinit const std::array<ImageFormatPlugin, imageFormatCount> g_plugins = {{
    {"JPEG", "jpg,jpeg,jif,jfif", "image/jpeg", loadJPEG, nullptr, detectJPEG},
    {"PNG", "png", "image/png", loadPNG, savePNG, detectPNG},
    {"QOI", "qoi", "image/qoi", loadQOI, nullptr, detectQOI},
    {"QOIX", "qoix", "image/qoix", loadQOIX, nullptr, detectQOIX},
    {"DDS", "dds", "image/vnd.ms-dds", nullptr, nullptr, detectDDS},
    {"TGA", "tga", "image/tga", nullptr, nullptr, detectTGA},
    {"GIF", "gif", "image/gif", nullptr, nullptr, detectGIF},
    {"BMP", "bmp,dib", "image/bmp", nullptr, nullptr, detectBMP},
    {"JPEG XL", "jxl", "image/jxl", nullptr, nullptr, detectJXL},
    {"SQZ", "sqz", "image/sqz", loadSQZ, nullptr, detectSQZ},
}};

} // namespace ocrin
