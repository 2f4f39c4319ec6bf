#include "widgets/dos_font.h"

#include "embedded_assets/dos_glyphs.h"

namespace varno {

// The glyphs live with the other compiled-in assets, where the console's font reads them too.
constinit const DOSGlyphTable& small_font_data = velmora::assets::dosGlyphs;

} // namespace varno
