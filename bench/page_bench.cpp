// The page's hot paths against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "support/headless.h"

namespace quordel {
namespace {

// One byte per pixel for the palette indices, and four per pixel for the RGBA copy of the same
// page.
constexpr std::size_t index_bytes = page_width * page_height;
constexpr std::size_t rgba_bytes = index_bytes * 4;

void BM_CopyPageRgba(benchmark::State& state) {
  testing::fresh_page();
  // Colours the left half with index 9 before timing; the loop itself only reads the page.
  draw_line_box(0, 0, 319, 479, 9, Shape::filled_box);
  std::vector<std::uint8_t> rgba(rgba_bytes);
  for (auto _ : state) {
    copy_page_rgba(rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
  // Throughput counted in RGBA bytes, to set beside BM_MemcpyRgbaBytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rgba_bytes));
}
BENCHMARK(BM_CopyPageRgba);

void BM_CopyPageIndices(benchmark::State& state) {
  testing::fresh_page();
  std::vector<std::uint8_t> indices(index_bytes);
  for (auto _ : state) {
    copy_page(indices.data());
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * index_bytes));
}
BENCHMARK(BM_CopyPageIndices);

void BM_FullPageFilledBox(benchmark::State& state) {
  testing::fresh_page();
  std::int16_t colour = 0;
  for (auto _ : state) {
    draw_line_box(0, 0, 639, 479, colour, Shape::filled_box);
    // The index steps 0, 1, ..., 15 and then wraps to 0, so each box differs in colour from the
    // one drawn before it.
    colour = static_cast<std::int16_t>((colour + 1) & 15);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * index_bytes));
}
BENCHMARK(BM_FullPageFilledBox);

void BM_FloodFillFullPage(benchmark::State& state) {
  testing::fresh_page();
  std::int16_t colour = 1;
  for (auto _ : state) {
    flood_fill(320, 240, colour, 15);
    // Runs 1 to 14 and wraps (14 % 14 + 1 = 1), so it never equals the 15 passed to flood_fill and
    // never repeats the previous fill's colour.
    colour = static_cast<std::int16_t>(colour % 14 + 1);
  }
}
BENCHMARK(BM_FloodFillFullPage);

void BM_PrintRow(benchmark::State& state) {
  testing::fresh_page();
  const std::string row(80, 'W');
  for (auto _ : state) {
    // Each iteration starts again at row 5, column 1, so every pass prints the same 80 characters
    // over the same cells.
    set_text_position(5, 1);
    print_text(row, false);
  }
}
BENCHMARK(BM_PrintRow);

template <std::size_t bytes>
void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    // Together with DoNotOptimize, makes the copied bytes count as used, so the memcpy cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// Names the two sizes; the screens benchmarks cite BM_MemcpyIndexBytes as their baseline.
BENCHMARK(BM_Memcpy<index_bytes>)->Name("BM_MemcpyIndexBytes");
BENCHMARK(BM_Memcpy<rgba_bytes>)->Name("BM_MemcpyRgbaBytes");

}  // namespace
}  // namespace quordel
