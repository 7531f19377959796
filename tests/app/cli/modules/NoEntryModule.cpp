// A shared object that is not a window module: it lacks the entry.
extern "C" __attribute__((visibility("default"))) int some_other_entry() { return 7; }
