// The CLIPBOARD selection, owned on connections of its own so that no other client can hold up
// the window's keys, its close or its frames by flooding it with requests.
//
// Requests arrive on one connection, read through XCB only as fast as they are served: a flood
// waits in the X server, not in this process. Nothing is written to that connection while
// serving (XCB reads whatever has arrived whenever it writes): the answers, and everything that
// needs an answer from the server (a requestor's list of MULTIPLE pairs, who owns a
// selection), go through a second connection that receives no events but the time stamps it
// asks for itself, so that no answer ever waits behind a flood either. The time at which the
// text is taken comes from there too: a flood never holds up a copy.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

struct xcb_connection_t;

namespace quordel {

class ClipboardOwner {
 public:
  using Clock = std::chrono::steady_clock;

  ClipboardOwner() = default;
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Connects to the display of DISPLAY; false when it cannot be reached.
  bool open();
  // The descriptor to wait on for requests; -1 once closed.
  int descriptor() const;
  // True once a connection has broken (the server went away, or it closed ours).
  bool broken() const;
  void close();

  // Takes the CLIPBOARD with this text; a later owner takes it away again.
  void take(std::string text);
  // Serves at most `limit` of the events that have arrived. True when the limit was reached,
  // so that more may be waiting already read: then call again before waiting on descriptor().
  bool serve(int limit);
  // Asks a running clipboard manager to save the text and serves its requests until it says it
  // is done or `deadline` passes, whatever arrives meanwhile. Nothing without a manager.
  void hand_over(Clock::time_point deadline);

 private:
  void handle(const std::uint8_t* event);
  void answer_request(const std::uint8_t* event);
  bool convert(std::uint32_t requestor, std::uint32_t target, std::uint32_t property);
  bool convert_multiple(std::uint32_t requestor, std::uint32_t property);
  std::uint32_t selection_owner(std::uint32_t selection);
  std::uint32_t intern(const char* name);
  std::uint32_t server_time();
  bool is_plain_text(std::uint32_t target);
  void learn_names(std::span<const std::uint32_t> pairs);

  xcb_connection_t* requests_ = nullptr;  // requests, clears, the manager's answer
  xcb_connection_t* answers_ = nullptr;   // answers and round trips
  std::uint32_t window_ = 0;              // our hidden owner window
  std::uint32_t stamp_window_ = 0;        // the answers connection's, for time stamps
  std::uint32_t taken_at_ = 0;            // the server time at which we took the CLIPBOARD
  std::uint32_t max_request_bytes_ = 0;
  std::string text_;
  bool owning_ = false;
  bool manager_done_ = false;
  // Whether a target atom names text/plain in UTF-8, in any spelling: atoms live as long as the
  // server, so each name is asked for once.
  std::unordered_map<std::uint32_t, bool> plain_text_names_;
  struct Atoms {
    std::uint32_t clipboard, targets, utf8_string, text, text_plain, text_plain_utf8, multiple,
        atom_pair, clipboard_manager, save_targets, handover_property, timestamp, stamp_property;
  } atoms_{};
};

}  // namespace quordel
