// Preloaded into the program by the end-to-end tests (never part of the program itself) to make
// glewInit fail the way it does on a machine whose OpenGL reports no version: GLEW looks up
// glGetString through glXGetProcAddressARB, so that lookup hands out a glGetString that knows
// nothing. Every other lookup, and glGetString called directly (freeglut does), reach the real
// library.
#include <dlfcn.h>

#include <cstring>

namespace {

using Procedure = void (*)();
using Lookup = Procedure (*)(const unsigned char*);

const unsigned char* no_string(unsigned) { return nullptr; }

Procedure look_up(const char* real_name, const unsigned char* name) {
  if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), "glGetString") == 0) {
    return reinterpret_cast<Procedure>(no_string);
  }
  const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, real_name));
  return real != nullptr ? real(name) : nullptr;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) Procedure glXGetProcAddressARB(const unsigned char* name) {
  return look_up("glXGetProcAddressARB", name);
}
__attribute__((visibility("default"))) Procedure glXGetProcAddress(const unsigned char* name) {
  return look_up("glXGetProcAddress", name);
}
}
