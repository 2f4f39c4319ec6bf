#pragma once

#include <cstddef>
#include <cstdint>

// The part of CoreGraphics that the Cocoa window draws with, resolved at run time by
// `CoreGraphicsLoader`. Also the geometry that AppKit's messages pass by value.

namespace varno {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
};

/// AppKit's view rectangles too. Unless a view is flipped, y grows upwards from its bottom edge.
struct CGRect {
    CGPoint origin;
    CGSize size;
};

using CGContextRef = struct CGContextRecord*;
using CGImageRef = struct CGImageRecord*;
using CGColorSpaceRef = struct CGColorSpaceRecord*;
using CGDataProviderRef = struct CGDataProviderRecord*;
using CGBitmapInfo = std::uint32_t;
using CGColorRenderingIntent = std::int32_t;
using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, std::size_t size);

/// 32-bit pixels read as little-endian words whose top byte is ignored: the bytes B, G, R, X.
constexpr CGBitmapInfo bitmapInfoBGRX = (2u << 12) | 6u; // byte order 32 little, skip first
constexpr CGColorRenderingIntent renderingIntentDefault = 0;

extern void (*CGContextDrawImage)(CGContextRef context, CGRect rect, CGImageRef image);
extern CGImageRef (*CGImageCreate)(std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                                   std::size_t bytesPerRow, CGColorSpaceRef space,
                                   CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                                   const CGFloat* decode, bool shouldInterpolate,
                                   CGColorRenderingIntent intent);
extern void (*CGImageRelease)(CGImageRef image);
extern CGDataProviderRef (*CGDataProviderCreateWithData)(void* info, const void* data,
                                                         std::size_t size,
                                                         CGDataProviderReleaseDataCallback release);
extern void (*CGDataProviderRelease)(CGDataProviderRef provider);

} // namespace varno
