#pragma once
// Counts every heap allocation of the benchmark binary (global operator new is replaced).
namespace gulch::bench {
long Allocations();
}
