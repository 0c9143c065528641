// Sanitizer builds own the allocator: nothing is counted there.

#include "bench/alloc_count.h"

long kivo::bench::Allocations() {
  return 0;
}
