// Build tool: turns an 8x8 PSF console font into the glyph table the surface draws with.
#include <zlib.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads the whole font into memory, takes glyph count, row count and bitmap offset from either PSF
// header, then builds a map from character code to glyph index and prints 256 rows of eight bytes
// as C++ source. Both header branches feed the same size check, so the later steps differ by
// format only in how the Unicode table is decoded. The output is opened only after the font has
// been accepted, so a rejected font leaves an existing output file untouched.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf2c FONT.psf[.gz] OUT.cpp\n");
    return 2;
  }
  // zlib passes uncompressed input through unchanged, so plain and gzipped fonts share this path.
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "psf2c: can't open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  int n;
  while ((n = gzread(in, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
  gzclose(in);

  size_t glyphs = 0, height = 0, offset = 0;
  bool table = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {  // PSF1
    glyphs = (data[2] & 1) ? 512 : 256;
    table = (data[2] & 6) != 0;
    height = data[3];
    offset = 4;
  } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xb5 && data[2] == 0x4a &&
             data[3] == 0x86) {  // PSF2
    auto u32 = [&](size_t o) {
      return uint32_t(data[o]) | uint32_t(data[o + 1]) << 8 | uint32_t(data[o + 2]) << 16 |
             uint32_t(data[o + 3]) << 24;
    };
    offset = u32(8);
    table = (u32(12) & 1) != 0;
    glyphs = u32(16);
    height = u32(24);
    // At width 8 a row is one byte, so bytes per glyph must equal the height; zeroing the height
    // makes the shared check below reject anything else.
    if (u32(20) != height || u32(28) != 8) height = 0;
  }
  if (height != 8 || data.size() < offset + glyphs * 8) {
    std::fprintf(stderr, "psf2c: %s is not an 8x8 PSF font\n", argv[1]);
    return 1;
  }

  // Character code -> glyph: through the font's Unicode table (code points 0..255
  // taken as Latin-1), or glyph order when the font has none.
  std::vector<int> glyph_of(256, -1);
  if (table) {
    size_t p = offset + glyphs * 8;
    bool psf1 = data[0] == 0x36;
    for (size_t g = 0; g < glyphs && p < data.size(); ++g) {
      bool in_seq = false;
      while (p < data.size()) {
        uint32_t cp;
        if (psf1) {
          // A lone trailing byte can't form a code; moving p to the end stops both loops.
          if (p + 1 >= data.size()) { p = data.size(); break; }
          cp = uint32_t(data[p]) | uint32_t(data[p + 1]) << 8;
          p += 2;
          if (cp == 0xFFFF) break;
          if (cp == 0xFFFE) { in_seq = true; continue; }
        } else {
          uint8_t b = data[p++];
          if (b == 0xFF) break;
          if (b == 0xFE) { in_seq = true; continue; }
          cp = b;
          if (b >= 0xC0) {  // UTF-8 lead byte
            int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            // Keeps the lead byte's payload bits: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
            cp = b & (0x3F >> more);
            for (int i = 0; i < more && p < data.size(); ++i) cp = cp << 6 | (data[p++] & 0x3F);
          }
        }
        // The first glyph listing a code keeps it, and multi-character sequences are ignored.
        if (!in_seq && cp < 256 && glyph_of[cp] < 0) glyph_of[cp] = int(g);
      }
    }
  } else {
    for (int c = 0; c < 256; ++c) glyph_of[c] = c;
  }

  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "psf2c: can't write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated at build time from the system's console font; not part of the sources.\n");
  std::fprintf(out, "#include \"platform/font.h\"\n\nconst uint8_t Font8x8[256][8] = {\n");
  for (int c = 0; c < 256; ++c) {
    std::fprintf(out, "  {");
    for (int r = 0; r < 8; ++r) {
      // Codes with no glyph become blank cells.
      unsigned v = glyph_of[c] >= 0 ? data[offset + size_t(glyph_of[c]) * 8 + r] : 0;
      std::fprintf(out, "0x%02x%s", v, r < 7 ? "," : "");
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
  std::fclose(out);
  return 0;
}
