// What one break of the longest narration costs, so the renderer can afford to run the
// breaker once per distinct text. The measure sums per-character widths, like a font's advances.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "engine/line_break.h"
#include "text/utf8.h"

namespace {

using tambrik::engine::MeasureText;

// 380 characters, 65 words: a little longer than the longest narration so far.
constexpr std::string_view kNarration =
    "Ты открываешь глаза и понимаешь, что лежишь в стоге сена посреди незнакомого поля. Рядом сидит "
    "кот в сапогах и задумчиво жуёт травинку. «Проснулся наконец, — говорит он, не глядя на тебя. — А "
    "я уж думал, что придётся тащить тебя к замку на себе». Где-то вдали звонит колокол, над лесом "
    "поднимается дым, а в кармане у тебя почему-то лежит холодная варёная картошка и мятая морковь.";

constexpr int kNarrationWrap = 640;
constexpr int kGalleryWrap = 2000;

// Advances of a proportional font at narration size: wide letters, narrow ones, marks.
int advance(char32_t c) {
  switch (c) {
    case U' ':
      return 6;
    case U'.':
    case U',':
    case U':':
    case U';':
    case U'!':
    case U'?':
      return 5;
    case U'ш':
    case U'щ':
    case U'ж':
    case U'м':
    case U'ю':
    case U'ы':
    case U'Ш':
    case U'Щ':
    case U'Ж':
    case U'М':
    case U'Ю':
    case U'Ы':
    case U'—':
      return 18;
    case U'г':
    case U'т':
    case U'р':
    case U'с':
    case U'е':
      return 10;
    default:
      return 12;
  }
}

int summed_advances(std::string_view s) {
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const tambrik::text::CodePoint c = tambrik::text::decode_at(s, i);
    width += advance(c.value);
    i += c.size;
  }
  return width;
}

void BM_BreakNarration(benchmark::State& state) {
  long calls = 0;
  const MeasureText measure = [&](std::string_view s) {
    ++calls;
    return summed_advances(s);
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(tambrik::engine::break_lines(kNarration, kNarrationWrap, measure));
  state.counters["measures"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BreakNarration);

void BM_CheckNarration(benchmark::State& state) {
  const MeasureText measure = summed_advances;
  for (auto _ : state)
    benchmark::DoNotOptimize(tambrik::engine::check_layout(kNarration, kNarrationWrap, measure));
}
BENCHMARK(BM_CheckNarration);

// The quadratic end: a hundred short words on a wide label, many candidates per line.
void BM_BreakHundredShortWords(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += k % 3 == 0 ? "в " : "да ";
  text.pop_back();
  const MeasureText measure = summed_advances;
  for (auto _ : state) benchmark::DoNotOptimize(tambrik::engine::break_lines(text, kGalleryWrap, measure));
}
BENCHMARK(BM_BreakHundredShortWords);

}  // namespace
