// Preloaded into the program by one end-to-end test (never part of the program itself): the
// first std::thread cannot start (pthread_create says EAGAIN, as when the threads or the address
// space run out), and as the process ends, after every exit handler, what is still open is
// listed, one descriptor a line, in the file named by QUORDEL_FD_REPORT.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Routine = void* (*)(void*);
using Create = int (*)(pthread_t*, const pthread_attr_t*, Routine, void*);

std::atomic<bool> refused{false};

// A std::thread starts its threads through a routine of libstdc++'s; the GL driver's threads
// start in routines of its own.
bool started_by_std_thread(Routine routine) {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(routine), &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libstdc++") != nullptr;
}

__attribute__((destructor)) void report_open_descriptors() {
  const char* path = std::getenv("QUORDEL_FD_REPORT");
  if (path == nullptr) return;
  std::string lines;
  if (DIR* fds = opendir("/proc/self/fd")) {
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) < 0) continue;
      lines += std::string(entry->d_name) + " " + target + "\n";
    }
    closedir(fds);
  }
  const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return;
  [[maybe_unused]] const auto written = write(out, lines.data(), lines.size());
  close(out);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread,
                                                                     const pthread_attr_t* attr,
                                                                     Routine routine,
                                                                     void* argument) {
  if (started_by_std_thread(routine) && !refused.exchange(true)) return EAGAIN;
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return real(thread, attr, routine, argument);
}
