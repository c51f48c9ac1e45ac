// Preloaded into the program by one end-to-end test (never part of the program itself) to make
// the allocation of a page's RGBA copy (640 x 480 x 4 bytes, the window's buffer for the
// texture) fail as it would short of memory. Every other allocation reaches the real one.
#include <dlfcn.h>

#include <cstddef>
#include <new>

void* operator new(std::size_t size) {
  if (size == std::size_t{640} * 480 * 4) throw std::bad_alloc();
  using New = void* (*)(std::size_t);
  static const auto real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
  return real(size);
}
