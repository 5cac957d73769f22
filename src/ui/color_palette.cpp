/*
 * Keeps 20 colours, each with a rank from 1 (most recent) to 20 (least recent); the ranks always
 * form a permutation. choose moves a cell to rank 1 and pushes back only the cells that were more
 * recent than it. chooseOther reuses a cell already holding the colour, or else overwrites the
 * cell ranked 20. colorName finds the nearest named colour by squared RGB distance.
 */
#include "ui/color_palette.h"

namespace pelnor {

ColorPalette::ColorPalette()
    : colors_{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
              0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
              0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF},
      ranks_{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2} {}

uint32_t ColorPalette::choose(int cell) {
  const int chosenRank = ranks_[static_cast<std::size_t>(cell)];
  for (int& r : ranks_) {
    // For example, choosing the cell ranked 20 raises every other rank by one, and the chosen cell
    // becomes 1; cells ranked after the chosen one keep their rank.
    if (r < chosenRank) ++r;
  }
  ranks_[static_cast<std::size_t>(cell)] = 1;
  return colors_[static_cast<std::size_t>(cell)];
}

int ColorPalette::chooseOther(uint32_t color) {
  int cell = -1;
  for (int i = 0; i < kCells; ++i) {
    if (colors_[static_cast<std::size_t>(i)] == color) cell = i;
  }
  if (cell < 0) {
    for (int i = 0; i < kCells; ++i) {
      // The cell with rank kCells is the least recently chosen, and it is the one overwritten.
      if (ranks_[static_cast<std::size_t>(i)] == kCells) cell = i;
    }
    colors_[static_cast<std::size_t>(cell)] = color;
  }
  choose(cell);
  return cell;
}

namespace {

struct NamedColor {
  uint32_t color;  // 0x00BBGGRR
  const char* name;
};

// The palette's first twenty colours.
constexpr NamedColor kNamedColors[] = {
    {0x000000, "黒"},           {0x000080, "暗い赤"},       {0x008000, "緑"},     {0x008080, "オリーブ色"},
    {0x800000, "紺"},           {0x800080, "紫"},           {0x808000, "青緑"},   {0xC0C0C0, "明るい灰色"},
    {0xC0DCC0, "薄い緑"},       {0xF0CAA6, "空色"},         {0xF0FBFF, "クリーム色"}, {0xA4A0A0, "灰色"},
    {0x808080, "暗い灰色"},     {0x0000FF, "赤"},           {0x00FF00, "明るい緑"}, {0x00FFFF, "黄"},
    {0xFF0000, "青"},           {0xFF00FF, "赤紫"},         {0xFFFF00, "水色"},   {0xFFFFFF, "白"},
};

int channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

int distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift : {0, 8, 16}) {
    const int d = channel(a, shift) - channel(b, shift);
    // The distance is the sum of squared channel differences; black against 0x0000FF gives 255² =
    // 65025.
    sum += d * d;
  }
  return sum;
}

}  // namespace

std::string colorName(uint32_t color) {
  const NamedColor* nearest = &kNamedColors[0];
  for (const NamedColor& named : kNamedColors) {
    // The comparison is strict, so on a tie the earlier name in the list wins.
    if (distance(named.color, color) < distance(nearest->color, color)) nearest = &named;
  }
  // Only an exact match is given the bare name.
  if (nearest->color == color) return nearest->name;
  return std::string(nearest->name) + "に近い色";
}

ColorPalette& programPalette() {
  // The palette is built on the first call and then shared for the rest of the run.
  static ColorPalette palette;
  return palette;
}

}  // namespace pelnor
