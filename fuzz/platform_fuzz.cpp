// Fuzzes the platform's operations as the logic calls them: any sequence of drawing, text,
// colour, position, key and random-number calls with any 16-bit values. Address and undefined-
// behaviour sanitizers catch a write outside the page; the checks below catch an error box where
// none belongs or a missing one, an operation that goes on after its error, a cursor or colour
// outside the grid or palette, and keys that do not come out as they went in.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace quordel {
namespace {

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

constexpr std::size_t key_buffer_capacity = 15;

enum class Op : std::uint8_t {
  screen_mode,
  clear,
  line_box,
  line_box_from_last,
  odd_line_box,  // any float, NaN and infinities included
  pixel,
  fill,
  text_position,
  text_colour,
  print,
  push_key,
  pause_then_key,
  read_key,
  random,
  answer,
  kMaxValue = answer  // the name the data provider looks for
};

// A whole coordinate in 16 bits, now and then with a quarter, half or three quarters added so
// that the rounding of halves is reached.
float coordinate(FuzzedDataProvider& in) {
  const auto whole = in.ConsumeIntegral<std::int16_t>();
  return static_cast<float>(whole) + 0.25f * static_cast<float>(in.ConsumeIntegralInRange(0, 3));
}

Shape shape(FuzzedDataProvider& in) {
  return static_cast<Shape>(in.ConsumeIntegralInRange<std::uint8_t>(0, 2));
}

bool on_grid(const TextState& text) {
  return text.row >= 1 && text.row <= text_rows && text.column >= 1 &&
         text.column <= text_columns + 1 && text.foreground >= 0 &&
         text.foreground < palette_size && text.background >= 0 && text.background < palette_size;
}

bool same_text(const TextState& a, const TextState& b) {
  return a.row == b.row && a.column == b.column && a.foreground == b.foreground &&
         a.background == b.background;
}

bool valid_colour(std::optional<std::int16_t> colour) {
  return !colour || (*colour >= 0 && *colour < palette_size);
}

std::optional<std::int16_t> maybe_colour(FuzzedDataProvider& in) {
  if (!in.ConsumeBool()) return std::nullopt;
  return in.ConsumeIntegral<std::int16_t>();
}

class Session {
 public:
  Session() {
    reset_platform();
    install_host(&host_);
  }
  ~Session() { install_host(nullptr); }

  void run(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) set_screen_mode(12);
    while (in.remaining_bytes() > 0) {
      const auto op = in.ConsumeEnum<Op>();
      const TextState before = text_state();
      const std::size_t boxes_before = host_.message_boxes().size();
      bool error_expected = false, moves_text = true;
      try {
        error_expected = step(op, in, moves_text);
      } catch (const ProgramEnd& end) {
        // Only No in an error box ends the program here.
        FUZZ_CHECK(error_expected_now_ && !answer_);
        FUZZ_CHECK(end.exit_code == exit_code_after_error);
        break;
      }
      const auto boxes = host_.message_boxes();
      FUZZ_CHECK(boxes.size() == boxes_before + (error_expected ? 1 : 0));
      if (error_expected) {
        FUZZ_CHECK(boxes.back().title == "Unhandled Error #5 - quordel");
        FUZZ_CHECK(boxes.back().text.find("\nIllegal function call\nContinue?") !=
                   std::string::npos);
      }
      const TextState after = text_state();
      FUZZ_CHECK(on_grid(after));
      if (error_expected || !moves_text) FUZZ_CHECK(same_text(before, after));
      FUZZ_CHECK(waiting_key_count() == keys_.size());
    }
    check_page();
  }

 private:
  // Runs one operation; true when it must raise error 5. `moves_text` is cleared for the
  // operations that must leave the cursor and colours alone.
  bool step(Op op, FuzzedDataProvider& in, bool& moves_text) {
    error_expected_now_ = false;
    switch (op) {
      case Op::screen_mode: {
        const auto mode = in.ConsumeIntegral<std::int16_t>();
        error_expected_now_ = mode != 12;  // the first mode 12 resets the text
        set_screen_mode(mode);
        break;
      }
      case Op::clear:
        clear_screen();
        break;
      case Op::line_box: {
        const float x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in),
                    y2 = coordinate(in);
        draw_line_box(x1, y1, x2, y2, in.ConsumeIntegral<std::int16_t>(), shape(in));
        moves_text = false;
        break;
      }
      case Op::line_box_from_last: {
        const float x2 = coordinate(in), y2 = coordinate(in);
        draw_line_box_from_last(x2, y2, in.ConsumeIntegral<std::int16_t>(), shape(in));
        moves_text = false;
        break;
      }
      case Op::odd_line_box: {
        float corners[4];
        for (float& corner : corners) {
          const auto bits = in.ConsumeIntegral<std::uint32_t>();
          std::memcpy(&corner, &bits, sizeof corner);
        }
        draw_line_box(corners[0], corners[1], corners[2], corners[3],
                      in.ConsumeIntegral<std::int16_t>(), shape(in));
        moves_text = false;
        break;
      }
      case Op::pixel: {
        const float x = coordinate(in), y = coordinate(in);
        set_pixel(x, y, in.ConsumeIntegral<std::int16_t>());
        moves_text = false;
        break;
      }
      case Op::fill: {
        const float x = coordinate(in), y = coordinate(in);
        const auto fill = in.ConsumeIntegral<std::int16_t>();
        flood_fill(x, y, fill, in.ConsumeIntegral<std::int16_t>());
        moves_text = false;
        break;
      }
      case Op::text_position: {
        const auto row = in.ConsumeIntegral<std::int16_t>();
        const auto column = in.ConsumeIntegral<std::int16_t>();
        error_expected_now_ = row < 1 || row > text_rows || column < 1 || column > text_columns;
        set_text_position(row, column);
        if (!error_expected_now_) {
          const TextState text = text_state();
          FUZZ_CHECK(text.row == row && text.column == column);
        }
        break;
      }
      case Op::text_colour: {
        const auto foreground = maybe_colour(in);
        const auto background = maybe_colour(in);
        error_expected_now_ = !valid_colour(foreground) || !valid_colour(background);
        const TextState before = text_state();
        set_text_colour(foreground, background);
        if (!error_expected_now_) {
          const TextState text = text_state();
          FUZZ_CHECK(text.foreground == foreground.value_or(before.foreground));
          FUZZ_CHECK(text.background == background.value_or(before.background));
        }
        break;
      }
      case Op::print: {
        const bool line_end = in.ConsumeBool();
        print_text(in.ConsumeRandomLengthString(200), line_end);
        break;
      }
      case Op::push_key: {
        const bool scan = in.ConsumeBool();
        const auto code = in.ConsumeIntegral<std::uint8_t>();
        if (scan) {
          push_scan_code_key(code);
          expect_key(std::string{'\0', static_cast<char>(code)});
        } else {
          push_character_key(code);
          if (code != 0) expect_key(std::string(1, static_cast<char>(code)));
        }
        moves_text = false;
        break;
      }
      case Op::pause_then_key:
        // The key that ends a Pause is swallowed; the logic never halts, as the key comes first.
        push_pause();
        push_character_key(in.ConsumeIntegralInRange<std::uint8_t>(1, 255));
        moves_text = false;
        break;
      case Op::read_key:
        // Only with a key waiting: an empty poll would cost a millisecond.
        if (!keys_.empty()) {
          FUZZ_CHECK(read_key() == keys_.front());
          keys_.pop_front();
        }
        moves_text = false;
        break;
      case Op::random: {
        const auto seed_bits = in.ConsumeIntegral<std::uint64_t>();
        double seed;
        std::memcpy(&seed, &seed_bits, sizeof seed);
        seed_random(seed);
        FUZZ_CHECK(random_state() <= 0xFFFFFF);
        const float unit = random_unit();
        FUZZ_CHECK(unit >= 0.0f && unit < 1.0f);
        // A die of the 16-bit numbers: its last face still fits in them.
        const auto first = in.ConsumeIntegral<std::int16_t>();
        const auto count =
            in.ConsumeIntegralInRange<std::int32_t>(1, std::min(32767, 32768 - first));
        const std::int16_t face = roll_die(first, static_cast<std::int16_t>(count));
        FUZZ_CHECK(face >= first && face <= first + count - 1);
        moves_text = false;
        break;
      }
      case Op::answer:
        answer_ = in.ConsumeBool();
        host_.set_answer(answer_);
        moves_text = false;
        break;
    }
    return error_expected_now_;
  }

  void expect_key(std::string key) {
    if (keys_.size() < key_buffer_capacity) keys_.push_back(std::move(key));
  }

  // Every pixel a palette index: no high bit set in any byte of the page.
  static void check_page() {
    static std::uint64_t page[page_width * page_height / 8];
    copy_page(reinterpret_cast<std::uint8_t*>(page));
    std::uint64_t high_bits = 0;
    for (const std::uint64_t word : page) high_bits |= word;
    FUZZ_CHECK((high_bits & 0xF0F0F0F0F0F0F0F0) == 0);
  }

  HeadlessHost host_;
  std::deque<std::string> keys_;
  bool answer_ = true, error_expected_now_ = false;
};

}  // namespace
}  // namespace quordel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  quordel::Session session;
  session.run(in);
  return 0;
}
