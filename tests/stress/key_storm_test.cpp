// A storm of random keys through the whole program: the menu, the five game screens and the
// notation, with Pause and with bursts that overflow the key buffer while the program is busy.
// After every burst the page holds palette indices only, the stored pairs lie on their board and
// the program agrees with a model of what the keys should have done; the storm closes with the
// keys that end the program, which must end with code 0.
//
// The storm is repeatable: its keys come from a printed seed, and the program's generator is
// seeded from a clock that the seed sets. QUORDEL_STORM_KEYS sets the number of keys (default
// 1000000, fewer under a sanitizer); QUORDEL_STORM_SEED repeats a storm.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/host.h"
#include "shared_state.h"
#include "shell/shell.h"
#include "support/headless.h"

namespace quordel {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t key_buffer_capacity = 15;
constexpr std::uint8_t escape = 27, enter = 13, space = 32;

// ---- Keys ---------------------------------------------------------------------------------

struct StormKey {
  enum class Type : std::uint8_t { character, scan_code, pause };
  Type type = Type::character;
  std::uint8_t code = 0;
};

using Rng = std::mt19937_64;

int below(Rng& rng, int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); }

StormKey character(std::uint8_t code) { return {StormKey::Type::character, code}; }

// Mostly keys the program ignores, enough of its own keys to keep every screen busy, and now and
// then a Pause.
struct KeyShare {
  int per_mille;
  StormKey (*make)(Rng&);
};
// clang-format off
constexpr KeyShare key_shares[] = {
    {  5, [](Rng&) { return StormKey{StormKey::Type::pause, 0}; }},
    {  5, [](Rng&) { return character(escape); }},
    { 30, [](Rng&) { return character(enter); }},
    { 60, [](Rng&) { return character(space); }},
    { 50, [](Rng& rng) { return character(static_cast<std::uint8_t>('1' + below(rng, 5))); }},
    {150, [](Rng& rng) { return StormKey{StormKey::Type::scan_code,
                                         static_cast<std::uint8_t>(below(rng, 256))}; }},
    {700, [](Rng& rng) { return character(static_cast<std::uint8_t>(1 + below(rng, 255))); }},
};
// clang-format on

StormKey random_key(Rng& rng) {
  int pick = below(rng, 1000);
  for (const KeyShare& share : key_shares) {
    if (pick < share.per_mille) return share.make(rng);
    pick -= share.per_mille;
  }
  return character(space);
}

// ---- The model ----------------------------------------------------------------------------

struct Figures {
  long keys = 0, dropped = 0, pauses = 0, bursts = 0, overflow_bursts = 0;
  long games_opened = 0, pairs_dealt = 0, notations = 0;
  unsigned games_seen = 0;  // bit n for game n
};

enum class Screen { menu, game, notation_prompt, notation_text };

// What each key should do, given that no key is lost while the program keeps up.
struct Model {
  Screen screen = Screen::menu;
  int game = 0;  // the game opened last, 1 to 5
  int dealt = 0;
  bool pause_pending = false;

  bool swallows_next() const { return pause_pending; }
  // The next key would end the program.
  bool ends_program(const StormKey& key) const {
    return screen == Screen::menu && !pause_pending && key.type == StormKey::Type::character &&
           key.code == escape;
  }
  // The next key makes the notation copy its text.
  bool copies(const StormKey& key) const {
    return screen == Screen::notation_prompt && !pause_pending && key.type != StormKey::Type::pause;
  }

  void take(const StormKey& key, Figures& figures) {
    if (key.type == StormKey::Type::pause) {
      pause_pending = true;
      ++figures.pauses;
      return;
    }
    if (pause_pending) {
      pause_pending = false;
      return;
    }
    const bool is_character = key.type == StormKey::Type::character;
    switch (screen) {
      case Screen::menu:
        if (is_character && key.code >= '1' && key.code <= '5') {
          game = key.code - '0';
          dealt = 1;
          screen = Screen::game;
          ++figures.games_opened;
          figures.games_seen |= 1u << game;
          ++figures.pairs_dealt;
        }
        break;
      case Screen::game:
        if (is_character && key.code == space && dealt < pair_count) {
          ++dealt;
          ++figures.pairs_dealt;
        } else if (is_character && key.code == enter) {
          screen = Screen::notation_prompt;
        } else if (is_character && key.code == escape) {
          screen = Screen::menu;
        }
        break;
      case Screen::notation_prompt:
        screen = Screen::notation_text;
        ++figures.notations;
        break;
      case Screen::notation_text:
        screen = Screen::game;
        break;
    }
  }
};

// The boards as the games define them: files, ranks, the highest kind code, and whether pair 1
// holds the two kings.
struct Board {
  std::int16_t files, ranks, highest_kind;
  bool kings_first;
};
// clang-format off
constexpr Board boards[game_count + 1] = {
    {},
    { 8,  8,  6, true},   // Chess
    { 8,  8,  6, true},   // Makruk
    { 9, 10,  7, true},   // Xiangqi
    { 9,  9, 11, true},   // Shogi
    {10, 10,  2, false},  // Draughts
};
// clang-format on

// ---- A host that can hold the notation in its copy -----------------------------------------

// Forwards to the runner's host; the copy to the clipboard armed for holds the logic until
// release(), so that keys pile up exactly as they would while the program is busy. The copy is
// named by its number, as the logic may still be behind the keys that lead to it.
class GateHost final : public Host {
 public:
  void forward_to(HeadlessHost* inner) { inner_ = inner; }
  void wait_for_window() override { inner_->wait_for_window(); }
  void set_title(std::string_view title) override { inner_->set_title(title); }
  void set_fullscreen() override { inner_->set_fullscreen(); }
  bool ask_continue(std::string_view title, std::string_view text) override {
    return inner_->ask_continue(title, text);
  }
  void copy_text(std::string_view text) override {
    inner_->copy_text(text);
    std::unique_lock lock(mutex_);
    for (const char c : text)
      texts_digest_ = (texts_digest_ ^ static_cast<std::uint8_t>(c)) * fnv_prime;
    texts_digest_ = (texts_digest_ ^ '\n') * fnv_prime;
    if (++copies_ != held_copy_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, 10s, [&] { return !held_; });
    held_ = false;
  }

  void arm(long copy_number) {
    std::lock_guard lock(mutex_);
    held_copy_ = copy_number;
  }
  bool wait_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return held_; });
  }
  // Every text copied so far, as one FNV-1a hash: the same seed gives the same positions.
  std::uint64_t texts_digest() {
    std::lock_guard lock(mutex_);
    return texts_digest_;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }

 private:
  HeadlessHost* inner_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  static constexpr std::uint64_t fnv_prime = 0x100000001b3;
  std::uint64_t texts_digest_ = 0xcbf29ce484222325;
  long copies_ = 0, held_copy_ = 0;
  bool held_ = false;
};

// ---- The storm ----------------------------------------------------------------------------

long from_environment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 0) : fallback;
}

class KeyStorm : public ::testing::Test {
 protected:
  KeyStorm()
      : seed_(static_cast<std::uint64_t>(
            from_environment("QUORDEL_STORM_SEED", static_cast<long>(std::random_device{}())))),
        rng_(seed_) {
    gate_.forward_to(&run_.host());
    install_host(&gate_);
    // One menu pass, one reading of the clock: each pass seeds the generator a minute later.
    clock_start_ = static_cast<double>(seed_ % 864000) / 10.0;
    set_time_of_day_source([this] {
      const int pass = menu_passes_.fetch_add(1);
      return std::fmod(clock_start_ + 61.3 * pass, 86400.0);
    });
  }
  ~KeyStorm() override { gate_.release(); }

  void send(const StormKey& key) {
    switch (key.type) {
      case StormKey::Type::character:
        push_character_key(key.code);
        break;
      case StormKey::Type::scan_code:
        push_scan_code_key(key.code);
        break;
      case StormKey::Type::pause:
        push_pause();
        break;
    }
    ++figures_.keys;
  }

  // A key the model may take: never the Escape that would end the program mid-storm.
  StormKey next_key() {
    StormKey key = random_key(rng_);
    while (model_.ends_program(key)) key = random_key(rng_);
    return key;
  }

  // Keys go in no faster than the program takes them out, so none is lost.
  bool wait_for_room() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (waiting_key_count() >= key_buffer_capacity) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }

  // With the logic held in the notation's copy, more keys than the buffer holds: the first
  // fifteen wait, the rest are dropped.
  void overflow_burst() {
    ASSERT_TRUE(gate_.wait_held()) << "the notation never copied its text";
    ASSERT_EQ(waiting_key_count(), 0u);
    const int length = static_cast<int>(key_buffer_capacity) + 1 + below(rng_, 25);
    for (int i = 0; i < length; ++i) {
      StormKey key = next_key();
      if (key.type == StormKey::Type::pause) key = character(space);
      send(key);
      if (i < static_cast<int>(key_buffer_capacity)) {
        model_.take(key, figures_);
      } else {
        ++figures_.dropped;
      }
    }
    EXPECT_EQ(waiting_key_count(), key_buffer_capacity);
    ++figures_.overflow_bursts;
    gate_.release();
  }

  void burst() {
    const int length = 1 + below(rng_, 256);
    for (int i = 0; i < length; ++i) {
      const StormKey key = next_key();
      const bool needs_room = key.type != StormKey::Type::pause && !model_.swallows_next();
      if (needs_room) {
        ASSERT_TRUE(wait_for_room()) << "the program stopped taking keys";
      }
      const bool hold = model_.copies(key) && below(rng_, 4) == 0;
      if (hold) gate_.arm(figures_.notations + 1);
      send(key);
      model_.take(key, figures_);
      if (hold) {
        overflow_burst();
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
    // A Pause left pending would hold the program; the key that ends it is swallowed.
    if (model_.swallows_next()) {
      send(character(space));
      model_.take(character(space), figures_);
    }
    ++figures_.bursts;
  }

  std::string describe() const {
    constexpr const char* screens[] = {"menu", "game", "notation prompt", "notation text"};
    return std::string(run_.finished() ? "ended" : "running") + ", " +
           std::to_string(waiting_key_count()) +
           " keys waiting; the model: " + screens[static_cast<int>(model_.screen)] + ", game " +
           std::to_string(model_.game) + ", " + std::to_string(model_.dealt) + " pairs" +
           (run_.failure().empty() ? "" : "; ") + run_.failure() +
           "\nrow 2: " + run_.page().text_row(2) + "\nrow 30: " + run_.page().text_row(text_rows);
  }

  // The program at rest after a burst, against the model.
  void check_at_rest() {
    ASSERT_TRUE(run_.wait_idle()) << "the program did not come to rest: " << describe();
    const testing::PageCopy page = run_.page();
    ASSERT_LE(std::ranges::max(page.pixels()), 15) << "a pixel outside the palette";
    ASSERT_EQ(run_.host().clipboard_writes(), figures_.notations);
    ASSERT_EQ(menu_passes_.load(), figures_.games_opened + (model_.screen == Screen::menu));
    ASSERT_TRUE(run_.host().message_boxes().empty()) << run_.host().message_boxes()[0].text;
    if (model_.game == 0) return;
    const Board& board = boards[model_.game];
    for (int pair = 1; pair <= pair_count; ++pair) {
      for (const PieceRoll& piece : {stored_pairs[pair].white, stored_pairs[pair].black}) {
        const std::string where =
            "game " + std::to_string(model_.game) + ", pair " + std::to_string(pair) + " of " +
            std::to_string(model_.dealt) + ": kind " + std::to_string(piece.kind) + ", file " +
            std::to_string(piece.file) + ", rank " + std::to_string(piece.rank);
        if (pair > model_.dealt) {
          ASSERT_TRUE(piece.kind == 0 && piece.file == 0 && piece.rank == 0) << where;
          continue;
        }
        const std::int16_t lowest = pair == 1 || !board.kings_first ? 1 : 2;
        const std::int16_t highest = pair == 1 && board.kings_first ? 1 : board.highest_kind;
        ASSERT_TRUE(piece.kind >= lowest && piece.kind <= highest) << where;
        ASSERT_TRUE(piece.file >= 1 && piece.file <= board.files) << where;
        ASSERT_TRUE(piece.rank >= 1 && piece.rank <= board.ranks) << where;
      }
    }
  }

  // Escape until the menu, Escape, then a key at "Press any key to continue".
  void close() {
    while (model_.screen != Screen::menu || model_.pause_pending) {
      send(character(escape));
      model_.take(character(escape), figures_);
    }
    ASSERT_NO_FATAL_FAILURE(check_at_rest());
    send(character(escape));
    ASSERT_TRUE(run_.wait_idle());
    ASSERT_TRUE(waiting_for_key());
    EXPECT_EQ(run_.page().text_row(text_rows).substr(0, 26), "Press any key to continue ");
    send(character('x'));
    EXPECT_EQ(run_.wait_exit(), 0);
    EXPECT_EQ(run_.failure(), "");
  }

  const std::uint64_t seed_;
  Rng rng_;
  double clock_start_ = 0;
  std::atomic<int> menu_passes_{0};
  Model model_;
  Figures figures_;
  GateHost gate_;  // outlives the logic, which the runner ends
  HeadlessRunner run_;
};

TEST_F(KeyStorm, TheProgramSurvivesAndEndsCleanly) {
  const long keys = from_environment("QUORDEL_STORM_KEYS", 1000000);
  std::printf("key storm: seed %llu (QUORDEL_STORM_SEED), program clock from %.1f s, %ld keys\n",
              static_cast<unsigned long long>(seed_), clock_start_, keys);
  RecordProperty("seed", std::to_string(seed_));
  const auto start = std::chrono::steady_clock::now();

  run_.start(run_main_menu);
  ASSERT_NO_FATAL_FAILURE(check_at_rest());
  while (figures_.keys < keys) {
    ASSERT_NO_FATAL_FAILURE(burst());
    ASSERT_NO_FATAL_FAILURE(check_at_rest()) << "after key " << figures_.keys;
  }
  const int passes_before_close = menu_passes_.load();
  ASSERT_NO_FATAL_FAILURE(close());

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "key storm: %ld keys (%ld dropped, %ld pauses) in %ld bursts (%ld overflowing), %ld games "
      "opened, %ld pairs dealt, %ld notations shown (texts %016llx), %d menu passes, %.1f s\n",
      figures_.keys, figures_.dropped, figures_.pauses, figures_.bursts, figures_.overflow_bursts,
      figures_.games_opened, figures_.pairs_dealt, figures_.notations,
      static_cast<unsigned long long>(gate_.texts_digest()), passes_before_close, seconds);
  if (keys >= 10000) {
    EXPECT_EQ(figures_.games_seen, 0b111110u) << "not every game was opened";
    EXPECT_GT(figures_.notations, 0);
    EXPECT_GT(figures_.overflow_bursts, 0);
  }
}

}  // namespace
}  // namespace quordel
