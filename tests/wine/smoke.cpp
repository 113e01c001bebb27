// Proves the emulator: the program runs under Wine, can show a window on the display, and its
// exit code reaches ctest. `--exit N` returns N at once.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--exit") == 0) return std::atoi(argv[2]);

  using GetVersionFn = const char*(CDECL*)();
  const auto wineVersion = reinterpret_cast<GetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
  if (wineVersion == nullptr) {
    std::fprintf(stderr, "not running under Wine\n");
    return 1;
  }
  std::printf("Wine %s, screen %dx%d\n", wineVersion(), GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN));

  HWND window = CreateWindowExA(0, "STATIC", "smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr || !IsWindowVisible(window)) {
    std::fprintf(stderr, "no window: error %lu\n", GetLastError());
    return 1;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  DestroyWindow(window);
  return rect.right - rect.left == 200 ? 0 : 1;
}
