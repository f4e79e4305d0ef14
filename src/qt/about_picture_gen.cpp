// Paints the About window's picture (a night landscape, 360 x 523) and writes it as a
// JPEG file and as a C++ source holding the same bytes, so the program carries it.
// Usage: about_picture_gen OUT.jpg OUT.cpp
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 523;

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The height of a ridge line at x: a few waves, so the hills look drawn by hand.
double Ridge(double x, double base, double amp, double phase) {
  return base - amp * (0.55 * std::sin(x * 0.021 + phase) + 0.3 * std::sin(x * 0.053 + 2 * phase) +
                       0.15 * std::sin(x * 0.131 + 3 * phase));
}

// The index of pixel (x, y).
std::size_t At(int x, int y) { return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x); }

constexpr double kHorizon = 372;

void PaintSky(std::vector<Rgb>& px) {
  const Rgb skyTop{8, 10, 38}, skyLow{92, 48, 96}, glow{230, 140, 80};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double t = std::min(1.0, y / kHorizon);
      Rgb c = Mix(skyTop, skyLow, t * t);
      if (t > 0.7) c = Mix(c, glow, (t - 0.7) / 0.3 * 0.55);
      px[At(x, y)] = c;
    }
  }
}

// Stars, the same every time.
void PaintStars(std::vector<Rgb>& px) {
  std::mt19937 rng(1167);
  std::uniform_int_distribution<int> sx(0, kWidth - 1), sy(0, 300);
  std::uniform_real_distribution<double> bright(0.35, 1.0);
  for (int i = 0; i < 260; ++i) {
    const int x = sx(rng), y = sy(rng);
    const double b = bright(rng) * (1.0 - y / 340.0);
    Rgb& c = px[At(x, y)];
    c = Mix(c, {255, 250, 235}, b);
  }
}

// The moon with a soft halo.
void PaintMoon(std::vector<Rgb>& px) {
  const double mx = 262, my = 118, mr = 30;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x - mx, y - my);
      Rgb& c = px[At(x, y)];
      if (d < mr) {
        const double crater = 0.08 * std::sin(x * 0.7) * std::sin(y * 0.5);
        c = Mix({250, 244, 214}, {205, 200, 180}, std::clamp(d / mr * 0.4 + crater, 0.0, 1.0));
      } else if (d < mr * 3.2) {
        c = Mix(c, {250, 230, 190}, 0.28 * std::pow(1.0 - (d - mr) / (mr * 2.2), 2));
      }
    }
  }
}

// Three ranges of hills, the nearest the darkest.
void PaintHills(std::vector<Rgb>& px) {
  const struct {
    double base, amp, phase;
    Rgb colour;
  } ranges[] = {{300, 46, 0.4, {58, 36, 78}}, {338, 34, 1.9, {34, 22, 52}}, {368, 22, 3.1, {16, 12, 30}}};
  for (const auto& r : ranges) {
    for (int x = 0; x < kWidth; ++x) {
      const double top = Ridge(x, r.base, r.amp, r.phase);
      for (int y = std::max(0, static_cast<int>(top)); y < static_cast<int>(kHorizon); ++y) px[At(x, y)] = r.colour;
    }
  }
}

// A lake below the horizon mirroring what is above it.
void PaintLake(std::vector<Rgb>& px) {
  for (int y = static_cast<int>(kHorizon); y < kHeight; ++y) {
    const int mirror = static_cast<int>(2 * kHorizon) - y;
    for (int x = 0; x < kWidth; ++x) {
      const int wobble = static_cast<int>(2.5 * std::sin(y * 0.45 + x * 0.02));
      const int sxm = std::clamp(x + wobble, 0, kWidth - 1);
      const int sym = std::clamp(mirror, 0, kHeight - 1);
      const Rgb m = px[At(sxm, sym)];
      const double depth = (y - kHorizon) / (kHeight - kHorizon);
      px[At(x, y)] = Mix(Mix(m, {10, 14, 40}, 0.35), {4, 6, 20}, depth * 0.8);
    }
  }
}

std::vector<std::uint8_t> Paint() {
  std::vector<Rgb> px(At(0, kHeight));
  PaintSky(px);
  PaintStars(px);
  PaintMoon(px);
  PaintHills(px);
  PaintLake(px);
  std::vector<std::uint8_t> out;
  out.reserve(px.size() * 3);
  for (const Rgb& c : px) {
    for (double v : {c.r, c.g, c.b}) out.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
  }
  return out;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& rgb) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);  // errors here end the generator, which is fine at build time
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 88, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * kWidth * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: about_picture_gen OUT.jpg OUT.cpp\n";
    return 2;
  }
  const std::vector<std::uint8_t> jpeg = Compress(Paint());
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  std::ofstream src(argv[2]);
  src << "// Made by about_picture_gen: the About window's picture as JPEG bytes.\n"
         "#include \"qt/about_picture.h\"\n\nnamespace jov::qt {\n\nconst unsigned char kAboutPicture[] = {";
  for (std::size_t i = 0; i < jpeg.size(); ++i) src << (i % 24 == 0 ? "\n" : "") << static_cast<int>(jpeg[i]) << ',';
  src << "\n};\nconst std::size_t kAboutPictureSize = sizeof(kAboutPicture);\n\n}  // namespace jov::qt\n";
  return src ? 0 : 1;
}
