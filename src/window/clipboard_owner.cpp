#include "window/clipboard_owner.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace quordel {

namespace {

// A MULTIPLE request may list at most this many pairs; a longer one is refused whole, so that
// one request never turns into an unbounded number of conversions.
constexpr std::size_t max_multiple_pairs = 8192;
// The pairs are read in pieces of this many 32-bit values.
constexpr std::uint32_t property_piece = 4096;
// Target names remembered at most: enough for the longest MULTIPLE, bounded against a client
// that makes up new atoms without end.
constexpr std::size_t max_known_names = 2 * max_multiple_pairs;
constexpr std::uint32_t none = XCB_NONE;
constexpr std::uint32_t string_atom = XCB_ATOM_STRING;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

std::string to_latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code < 0x100 ? static_cast<char>(code) : '?';
      ++i;
    } else if ((c & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

bool same_letters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Toolkits spell the MIME type of plain text in UTF-8 in more than one way: the type, the
// parameter's name and the charset are all case-insensitive, space may surround the parts and
// the value may be quoted. Any other parameter asks for something we do not offer.
bool names_plain_text(std::string_view name) {
  const auto semicolon = name.find(';');
  if (!same_letters(trimmed(name.substr(0, semicolon)), "text/plain")) return false;
  if (semicolon == std::string_view::npos) return true;
  const std::string_view parameter = name.substr(semicolon + 1);
  const auto equals = parameter.find('=');
  if (equals == std::string_view::npos ||
      !same_letters(trimmed(parameter.substr(0, equals)), "charset")) {
    return false;
  }
  std::string_view value = trimmed(parameter.substr(equals + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return same_letters(value, "utf-8");
}

// Server times wrap around after 49.7 days; a time is earlier when it lies less than half the
// range behind.
bool earlier(std::uint32_t time, std::uint32_t than) {
  return static_cast<std::int32_t>(time - than) < 0;
}

}  // namespace

ClipboardOwner::~ClipboardOwner() { close(); }

bool ClipboardOwner::open() {
  requests_ = xcb_connect(nullptr, nullptr);
  answers_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(requests_) != 0 || xcb_connection_has_error(answers_) != 0) {
    close();
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(requests_);
  // The core limit, without BIG-REQUESTS: a text too large for one request is refused.
  max_request_bytes_ = std::uint32_t{setup->maximum_request_length} * 4;
  const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
  window_ = xcb_generate_id(requests_);
  xcb_create_window(requests_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // Beside errors, its property changes, which bring the server's time, are the only events
  // that come to the answers connection.
  stamp_window_ = xcb_generate_id(answers_);
  const std::uint32_t property_changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(answers_, XCB_COPY_FROM_PARENT, stamp_window_, root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &property_changes);
  atoms_ = {intern("CLIPBOARD"),
            intern("TARGETS"),
            intern("UTF8_STRING"),
            intern("TEXT"),
            intern("text/plain"),
            intern("text/plain;charset=utf-8"),
            intern("MULTIPLE"),
            intern("ATOM_PAIR"),
            intern("CLIPBOARD_MANAGER"),
            intern("SAVE_TARGETS"),
            intern("QUORDEL_SAVE_TARGETS"),
            intern("TIMESTAMP"),
            intern("QUORDEL_TIME_STAMP")};
  xcb_flush(requests_);
  return !broken();
}

int ClipboardOwner::descriptor() const {
  return requests_ != nullptr ? xcb_get_file_descriptor(requests_) : -1;
}

bool ClipboardOwner::broken() const {
  return requests_ == nullptr || xcb_connection_has_error(requests_) != 0 ||
         xcb_connection_has_error(answers_) != 0;
}

void ClipboardOwner::close() {
  if (requests_ != nullptr) xcb_disconnect(requests_);
  if (answers_ != nullptr) xcb_disconnect(answers_);
  requests_ = answers_ = nullptr;
  owning_ = false;
}

std::uint32_t ClipboardOwner::intern(const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      answers_, xcb_intern_atom(answers_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : none;
}

std::uint32_t ClipboardOwner::selection_owner(std::uint32_t selection) {
  const Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      answers_, xcb_get_selection_owner(answers_, selection), nullptr));
  return reply ? reply->owner : none;
}

// Appending nothing to a property of our own is the one way to learn the server's time: the
// notification of the change carries it. Asked on the quiet connection, it never waits behind a
// flood. XCB_CURRENT_TIME when the connection broke.
std::uint32_t ClipboardOwner::server_time() {
  xcb_change_property(answers_, XCB_PROP_MODE_APPEND, stamp_window_, atoms_.stamp_property,
                      XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(answers_);
  // Errors of answers to requestors that have gone away may come first: no fault of ours.
  while (const Reply<xcb_generic_event_t> event{xcb_wait_for_event(answers_)}) {
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (notify.window == stamp_window_ && notify.atom == atoms_.stamp_property) return notify.time;
  }
  return XCB_CURRENT_TIME;
}

void ClipboardOwner::take(std::string text) {
  if (broken()) return;
  text_ = std::move(text);
  // Taken at a real time, not CurrentTime, so that TIMESTAMP has an answer and a request meant
  // for an earlier owner can be told apart. Should another client take the CLIPBOARD between
  // our reading the time and our taking it, the server leaves it with that later owner, and no
  // request comes to us.
  const std::uint32_t time = server_time();
  if (broken()) return;
  taken_at_ = time;
  xcb_set_selection_owner(requests_, window_, atoms_.clipboard, time);
  xcb_flush(requests_);
  owning_ = true;
}

bool ClipboardOwner::serve(int limit) {
  if (broken()) return false;
  bool more = true;
  for (int served = 0; served < limit; ++served) {
    // Reads from the connection only when everything read before has been served; nothing is
    // ever written to it while serving, which would make XCB read whatever has arrived.
    const Reply<xcb_generic_event_t> event(xcb_poll_for_event(requests_));
    if (!event) {
      more = false;
      break;
    }
    handle(reinterpret_cast<const std::uint8_t*>(event.get()));
  }
  xcb_flush(answers_);
  // Only errors arrive there (time stamps are read where they are asked for), of answers to
  // requestors that have gone away: no fault of ours.
  while (const Reply<xcb_generic_event_t> error{xcb_poll_for_event(answers_)}) {
  }
  return more;
}

void ClipboardOwner::handle(const std::uint8_t* event) {
  switch (event[0] & 0x7F) {
    case XCB_SELECTION_REQUEST:
      answer_request(event);
      break;
    case XCB_SELECTION_CLEAR: {
      const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      // A clear may have waited behind a flood while the text was taken again since: ask.
      if (clear.selection == atoms_.clipboard && owning_) {
        owning_ = selection_owner(atoms_.clipboard) == window_;
      }
      break;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
      if (notify.selection == atoms_.clipboard_manager) manager_done_ = true;
      break;
    }
    default:
      break;
  }
}

void ClipboardOwner::answer_request(const std::uint8_t* event) {
  const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
  xcb_selection_notify_event_t reply{};
  reply.response_type = XCB_SELECTION_NOTIFY;
  reply.time = request.time;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.property = XCB_ATOM_NONE;

  // Clients older than the ICCCM's second edition name no property: use the target.
  const std::uint32_t property =
      request.property == XCB_ATOM_NONE ? request.target : request.property;
  // A request stamped before we took the CLIPBOARD was meant for an earlier owner; CurrentTime
  // asks for whatever is there now.
  const bool stale = request.time != XCB_CURRENT_TIME && earlier(request.time, taken_at_);
  if (owning_ && !stale && request.selection == atoms_.clipboard && request.owner == window_) {
    if (request.target == atoms_.multiple) {
      // MULTIPLE needs the requestor's list of pairs, so it never comes without a property.
      if (request.property != XCB_ATOM_NONE &&
          convert_multiple(request.requestor, request.property)) {
        reply.property = request.property;
      }
    } else if (convert(request.requestor, request.target, property)) {
      reply.property = property;
    }
  }
  // A requestor that has gone away makes these fail with an error, dropped in serve().
  xcb_send_event(answers_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&reply));
}

bool ClipboardOwner::convert(std::uint32_t requestor, std::uint32_t target,
                             std::uint32_t property) {
  if (target == atoms_.targets) {
    const std::array<std::uint32_t, 8> offered = {
        atoms_.targets,    atoms_.utf8_string,     XCB_ATOM_STRING, atoms_.text,
        atoms_.text_plain, atoms_.text_plain_utf8, atoms_.multiple, atoms_.timestamp};
    xcb_change_property(answers_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(offered.size()), offered.data());
    return true;
  }
  if (target == atoms_.timestamp) {
    xcb_change_property(answers_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32,
                        1, &taken_at_);
    return true;
  }
  if (target == atoms_.utf8_string || target == atoms_.text || target == XCB_ATOM_STRING ||
      is_plain_text(target)) {
    const bool latin1 = target == XCB_ATOM_STRING;
    const std::string bytes = latin1 ? to_latin1(text_) : text_;
    // No incremental transfer: a text too large for one request is refused.
    if (bytes.size() + 256 > max_request_bytes_) return false;
    const std::uint32_t type =
        latin1 ? string_atom : (target == atoms_.text ? atoms_.utf8_string : target);
    xcb_change_property(answers_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
    return true;
  }
  return false;
}

// Clipboard managers may save every target at once: the requestor lists (target, property)
// pairs, and a pair that cannot be converted gets None for its property. The whole list is
// read, in pieces, or the request is refused whole; never answered for its first pairs only.
bool ClipboardOwner::convert_multiple(std::uint32_t requestor, std::uint32_t property) {
  std::vector<std::uint32_t> pairs;
  std::uint32_t type = XCB_ATOM_NONE;
  for (std::uint32_t offset = 0;;) {
    // A requestor that has gone away fails here with no reply.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(answers_,
                               xcb_get_property(answers_, 0, requestor, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, property_piece),
                               nullptr));
    if (!reply || reply->format != 32) return false;
    if (offset == 0) type = reply->type;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::uint32_t>(xcb_get_property_value_length(reply.get()) / 4);
    pairs.insert(pairs.end(), values, values + count);
    if (pairs.size() > 2 * max_multiple_pairs) return false;
    if (reply->bytes_after == 0 || count == 0) break;
    offset += count;
  }
  if (pairs.empty() || pairs.size() % 2 != 0) return false;
  learn_names(pairs);
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    if (pairs[i] == atoms_.multiple || pairs[i + 1] == XCB_ATOM_NONE ||
        !convert(requestor, pairs[i], pairs[i + 1])) {
      pairs[i + 1] = XCB_ATOM_NONE;
    }
  }
  xcb_change_property(answers_, XCB_PROP_MODE_REPLACE, requestor, property,
                      type == XCB_ATOM_NONE ? atoms_.atom_pair : type, 32,
                      static_cast<std::uint32_t>(pairs.size()), pairs.data());
  return true;
}

// Whether the target is text/plain in UTF-8 under another spelling; its name is asked for once.
bool ClipboardOwner::is_plain_text(std::uint32_t target) {
  if (target == atoms_.text_plain || target == atoms_.text_plain_utf8) return true;
  if (target == XCB_ATOM_NONE) return false;
  if (const auto known = plain_text_names_.find(target); known != plain_text_names_.end()) {
    return known->second;
  }
  const std::uint32_t one[2] = {target, XCB_ATOM_NONE};
  learn_names(one);
  const auto known = plain_text_names_.find(target);
  return known != plain_text_names_.end() && known->second;
}

// Asks for the names of the targets of (target, property) pairs not known yet, all at once, so
// that a MULTIPLE of thousands of new targets costs one round trip and not thousands.
void ClipboardOwner::learn_names(std::span<const std::uint32_t> pairs) {
  std::vector<std::pair<std::uint32_t, xcb_get_atom_name_cookie_t>> asked;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const std::uint32_t target = pairs[i];
    if (target == XCB_ATOM_NONE || plain_text_names_.contains(target)) continue;
    asked.emplace_back(target, xcb_get_atom_name(answers_, target));
  }
  if (plain_text_names_.size() + asked.size() > max_known_names) plain_text_names_.clear();
  for (const auto& [target, cookie] : asked) {
    // An atom that does not exist gets an error, dropped in serve(), and is not remembered: it
    // may be made later.
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(answers_, cookie, nullptr));
    if (!reply) continue;
    plain_text_names_[target] = names_plain_text(
        std::string_view(xcb_get_atom_name_name(reply.get()),
                         static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))));
  }
}

void ClipboardOwner::hand_over(Clock::time_point deadline) {
  if (broken() || !owning_) return;
  // Asked on the quiet connection: no flood holds these answers up.
  if (selection_owner(atoms_.clipboard) != window_) return;
  if (selection_owner(atoms_.clipboard_manager) == XCB_WINDOW_NONE) return;
  // The manager asks for our targets and copies them while we keep serving, then tells us it
  // is done with a SelectionNotify; past the deadline the text is given up.
  manager_done_ = false;
  xcb_convert_selection(requests_, window_, atoms_.clipboard_manager, atoms_.save_targets,
                        atoms_.handover_property, XCB_CURRENT_TIME);
  xcb_flush(requests_);
  constexpr int batch = 64;
  while (Clock::now() < deadline) {
    const bool more = serve(batch);
    if (manager_done_ || broken()) return;
    if (more) continue;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{descriptor(), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count())));
  }
}

}  // namespace quordel
