// Round trip of the framebuffer through the palette PNG writer, read back with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "surface/png.h"

namespace {

// ReadPalettePng fills this step by step and sets ok last, so after a failed read the header
// fields may already hold values while ok is still false. The starting colour type of -1 matches
// no PNG type.
struct Decoded {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int colour_type = -1, bit_depth = 0;
  std::vector<png_color> palette;
  std::vector<uint8_t> pixels;  // one palette index a byte
};

// Reads a palette PNG row by row with the pixels unpacked to a byte each. Plain C-style code,
// since libpng reports errors by jumping back here.
bool ReadPalettePng(const char* path, Decoded* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports an error in any later call by jumping back here
  // with a nonzero value. This one branch therefore frees the reader and closes the file for all
  // of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->colour_type = png_get_color_type(png, info);
  out->bit_depth = png_get_bit_depth(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  // The palette pointer refers to memory owned by the reader, so the entries are copied out before
  // it is destroyed.
  if (png_get_PLTE(png, info, &plte, &entries)) out->palette.assign(plte, plte + entries);
  // Must come before png_read_update_info to take effect on the rows. At 4 bits a pixel, a row of
  // 640 would otherwise arrive as 320 bytes, and the row stride of width bytes used below would be
  // wrong.
  png_set_packing(png);
  png_read_update_info(png, info);
  out->pixels.resize(static_cast<size_t>(out->width) * out->height);
  for (png_uint_32 y = 0; y < out->height; ++y)
    png_read_row(png, out->pixels.data() + static_cast<size_t>(y) * out->width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  out->ok = true;
  return true;
}

TEST(Png, TheFileHoldsEveryPixelAndTheVgaPalette) {
  SetHeadless(true);
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), GR_OK);
  // Colour 1 fills columns 41 to 78: each bar starts on an odd column and ends on an even one, so
  // its edges fall inside a byte when two pixels share one.
  for (int c = 0; c < 16; ++c) {  // every colour, in odd and even columns
    setfillstyle(FILL_SOLID, c);
    bar(c * 40 + 1, 0, c * 40 + 38, 100);
    setcolor(15 - c);
    line(0, 120 + c, 639, 479 - c * 7);
    outtextxy(c * 40 + 3, 200, "Ab");
  }
  // The first and last pixels get values of their own, so a loss or shift at either end of the
  // image shows up.
  VideoRam[479][639] = 13;
  VideoRam[0][0] = 6;
  const std::string path = ScratchDir() + "/screen.png";
  const char* why = "untouched";
  ASSERT_TRUE(WriteFramebufferPng(path.c_str(), &why)) << why;

  Decoded d;
  ASSERT_TRUE(ReadPalettePng(path.c_str(), &d));
  EXPECT_EQ(d.width, 640u);
  EXPECT_EQ(d.height, 480u);
  EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_LE(d.bit_depth, 8);
  ASSERT_EQ(d.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = (uint32_t(d.palette[i].red) << 16) | (uint32_t(d.palette[i].green) << 8) |
                         d.palette[i].blue;
    EXPECT_EQ(rgb, VgaPalette[i]) << i;
  }
  // Mismatches are counted, so a bad image gives one failure and not up to 307200.
  int wrong = 0;
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x)
      if (d.pixels[size_t(y) * VIDEO_W + x] != VideoRam[y][x]) ++wrong;
  EXPECT_EQ(wrong, 0);
  closegraph();
}

TEST(Png, AFileThatCannotBeWrittenGivesAReason) {
  const std::string dir = ScratchDir();
  // A missing parent directory, a directory as the target, and an empty path.
  const std::string paths[] = {dir + "/no/such/dir/out.png", dir, ""};
  for (const std::string& p : paths) {
    const char* why = nullptr;
    EXPECT_FALSE(WriteFramebufferPng(p.c_str(), &why)) << p;
    ASSERT_NE(why, nullptr) << p;
    EXPECT_GT(std::string(why).size(), 3u) << p;
  }
}

// A framebuffer with something in every colour.
void DrawSomething() {
  SetHeadless(true);
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  for (int c = 0; c < 16; ++c) {
    // Colour 0 draws black on a blank screen; the later lines cross the earlier ones, so runs of
    // many lengths reach the encoder.
    setcolor(c);
    line(c * 40, 0, 639 - c * 40, 479);
  }
}

TEST(Png, TheEncodedImageIsTheFileAndStandardOutputGetsTheSameBytes) {
  DrawSomething();
  std::vector<uint8_t> png;
  const char* why = "untouched";
  ASSERT_TRUE(EncodeFramebufferPng(&png, &why)) << why;
  // Success resets the reason to null, which the preset text makes visible.
  EXPECT_EQ(why, nullptr);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);

  const std::string dir = ScratchDir();
  ASSERT_TRUE(WriteFramebufferPng((dir + "/file.png").c_str(), &why)) << why;
  EXPECT_EQ(ReadFile(dir + "/file.png"), std::string(png.begin(), png.end()));

  // Text still buffered must go to the real output before descriptor 1 is switched, or it would
  // end up in the captured file and break the comparison.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open((dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  // The result is only stored here and checked after standard output is restored, since a failure
  // message printed now would go into the file.
  const bool wrote = WriteFramebufferPng("-", &why);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(wrote) << why;
  EXPECT_EQ(ReadFile(dir + "/stdout"), std::string(png.begin(), png.end()));
  closegraph();
}

TEST(Png, AFailedWriteLeavesDevicesLinksAndFilesInPlace) {
  // Writing used to remove the path after a failure: a device, a link or the old picture.
  DrawSomething();
  namespace fs = std::filesystem;
  const std::string dir = ScratchDir();
  // The device is made here (the numbers of the full device) so that a writer that removed
  // its target could never take the system's own.
  const std::string full = dir + "/full";
  // Making a device node needs privileges, so a refusal skips that case and does not fail the
  // test.
  const bool have_device = mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  ASSERT_EQ(symlink("missing/out.png", (dir + "/link").c_str()), 0);
  WriteFile(dir + "/plain", "old picture");
  // Each path fails with its own errno: the device accepts the open but no data, the link points
  // into a directory that does not exist, and the last path uses a regular file as a directory.
  struct Case {
    std::string path;
    int err;
  } cases[] = {{full, ENOSPC}, {dir + "/link", ENOENT}, {dir + "/plain/out.png", ENOTDIR}};
  for (const Case& c : cases) {
    if (c.path == full && !have_device) {
      std::printf("mknod is not allowed here: no device case\n");
      continue;
    }
    const char* why = nullptr;
    int err = -1;
    EXPECT_FALSE(WriteFramebufferPng(c.path.c_str(), &why, &err)) << c.path;
    EXPECT_EQ(err, c.err) << c.path;
    ASSERT_NE(why, nullptr) << c.path;
    EXPECT_STREQ(why, std::strerror(c.err)) << c.path;
  }
  if (have_device) {
    EXPECT_TRUE(fs::is_character_file(full));
  }
  // is_symlink looks at the link itself, so it holds even though the target is missing; a check
  // that followed the link would find nothing.
  EXPECT_TRUE(fs::is_symlink(dir + "/link"));
  EXPECT_EQ(fs::read_symlink(dir + "/link"), "missing/out.png");
  EXPECT_EQ(ReadFile(dir + "/plain"), "old picture");
  closegraph();
}

}  // namespace
