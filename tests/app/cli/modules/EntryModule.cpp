// A stand-in window module: its entry answers 40 plus the number of arguments.
extern "C" __attribute__((visibility("default"))) int vellamor_window_main(int argc,
                                                                           char**) noexcept {
  return 40 + argc;
}
